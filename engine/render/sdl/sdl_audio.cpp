/*
 * Turns sound names into SDL_mixer playback from PCM synthesised up front, so playing a sound
 * later costs only a map lookup. The constructor sets open_ only once the device has the exact
 * format of the chunks; until then find() returns nullptr and the play calls do nothing.
 * Separately, a frame hook copies the player's preferences into the Audio service.
 */
#include "engine/render/sdl/sdl_audio.h"

#include <SDL.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/render/sound_synth.h"
#include "engine/services/preference_store.h"

namespace engine {

namespace {

// Mix_ReserveChannels(1) sets aside channel 0, so an effect asking for any free channel cannot
// take the music's.
constexpr int musicChannel = 0;

// Repeats each mono sample for left and right: {5, -3} becomes {5, 5, -3, -3}.
std::vector<std::int16_t> toStereo(const sound::Pcm& pcm) {
  std::vector<std::int16_t> out;
  out.reserve(pcm.samples.size() * 2);
  for (std::int16_t s : pcm.samples) {
    out.push_back(s);
    out.push_back(s);
  }
  return out;
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warn("Audio: no audio subsystem ({}); sound stays off", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(sampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    log::warn("Audio: cannot open the mixer ({}); sound stays off", Mix_GetError());
    // Each failure path undoes what it started, because the destructor releases nothing while
    // open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if (frequency != sampleRate || format != AUDIO_S16SYS || channels != 2) {
    // The chunks are raw PCM in our format; any other device format would play noise.
    log::warn("Audio: mixer opened as {} Hz, format {}, {} channels; sound stays off", frequency,
              format, channels);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(16);
  Mix_ReserveChannels(1);
  auto start = std::chrono::steady_clock::now();
  auto add = [this](const std::string& name, const sound::Pcm& pcm) {
    // Mix_QuickLoad_RAW does not copy the samples, so the vector must stay unchanged while the
    // chunk exists. Map entries do not move, which keeps the buffer in place as more sounds are
    // added.
    Sound& s = chunks_[name];
    s.stereo = toStereo(pcm);
    s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.stereo.data()),
                                static_cast<Uint32>(s.stereo.size() * sizeof(std::int16_t)));
  };
  for (const std::string& name : sound::musicNames())
    add(name, sound::synthesizeMusic(name, sampleRate));
  for (const std::string& name : sound::effectNames())
    add(name, sound::synthesizeEffect(name, sampleRate));
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  log::info("Audio: {} sounds synthesised in {:.0f} ms", chunks_.size(), ms.count());
}

SdlAudioBackend::~SdlAudioBackend() {
  if (!open_) return;
  // Playback stops first, since the channels read straight from the buffers about to be released.
  Mix_HaltChannel(-1);
  for (auto& [name, s] : chunks_) Mix_FreeChunk(s.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const SdlAudioBackend::Sound* SdlAudioBackend::find(const std::string& name) {
  if (!open_) return nullptr;
  auto it = chunks_.find(name);
  if (it != chunks_.end() && it->second.chunk) return &it->second;
  if (unknownLogged_.insert(name).second) log::warn("Audio: no sound named \"{}\"", name);
  return nullptr;
}

void SdlAudioBackend::playMusic(const std::string& name) {
  // Asking again for the track that is running does not restart it. stopMusic() clears playing_ at
  // once, so the same name requested during the fade-out starts afresh.
  if (name == playing_ && open_ && Mix_Playing(musicChannel)) return;
  const Sound* s = find(name);
  // An unknown name leaves the current music playing.
  if (!s) return;
  Mix_HaltChannel(musicChannel);
  Mix_FadeInChannel(musicChannel, s->chunk, -1, 400);
  Mix_Volume(musicChannel, MIX_MAX_VOLUME * 3 / 5);
  playing_ = name;
}

void SdlAudioBackend::stopMusic() {
  playing_.clear();
  if (open_) Mix_FadeOutChannel(musicChannel, 300);
}

void SdlAudioBackend::playEffect(const std::string& name) {
  // With 16 channels and one reserved, up to 15 effects overlap; a further one is dropped.
  if (const Sound* s = find(name)) Mix_PlayChannel(-1, s->chunk, 0);
}

// Looks both services up every frame, so either may be absent or provided later. Only the value 1
// means on. The hook holds a reference to the app, so it must not outlive it.
int followAudioPreferences(App& app) {
  return app.onFrame(FramePhase::endOfFrame, [&app](double) {
    Audio* audio = app.find<Audio>();
    PreferenceStore* prefs = app.find<PreferenceStore>();
    if (!audio || !prefs) return;
    audio->setMusicOn(prefs->getInt("Music", 1) == 1);
    audio->setEffectsOn(prefs->getInt("SFX", 1) == 1);
  });
}

}  // namespace engine

/*
 * Joins the server's record of the player's worlds with the shipped stage lines, by position, and
 * turns the result into what the page shows. awake() binds nodes and clicks, then onEnable()
 * starts CheckWorld(), which fills both lists and raises endLoading; until then the requirement
 * panel stays hidden and no unlock starts. CheckWorld(), OnCaruselChangedPage() and ClickCarusel()
 * treat a world as playable when isUnlocked is 1 and listed is true. Choosing a world sets
 * worldSel, choosing a stage copies its data into the static fields of GameModeScript and loads
 * the match scene, and an accepted unlock runs CheckWorld() again.
 */
#include "client/campaign/campaign_script.h"

#include <algorithm>

#include "client/catalogue/xml_reader_script.h"
#include "client/match/game_mode_script.h"
#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "client/server/server_settings.h"
#include "client/shell/scene_managers_custom.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/localization.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/carousel.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "protocol/stage_list.h"

namespace quorlin {

namespace {

constexpr std::string_view kScreen = "Campaign page";

// Like the helpers below, it accepts a null node and does nothing, so a part absent from the scene
// loses only its own effect and the result of part() can be passed straight in.
void setActive(engine::Node* n, bool on) {
  if (n) n->setActive(on);
}

engine::Node* part(engine::Node* n, std::string_view path) { return n ? n->find(path) : nullptr; }

void setSprite(engine::Node* n, std::string_view sprite) {
  if (auto* image = n ? n->getComponent<engine::ui::Image>() : nullptr) image->sprite = sprite;
}

void setText(engine::Node* n, std::string value) {
  if (auto* text = n ? n->getComponent<engine::ui::Text>() : nullptr) text->text = std::move(value);
}

void setInteractable(engine::Node* n, bool on) {
  if (auto* button = n ? n->getComponent<engine::ui::Button>() : nullptr) button->interactable = on;
}

void onClick(engine::Node* n, std::function<void()> action) {
  if (auto* button = n ? n->getComponent<engine::ui::Button>() : nullptr)
    button->onClick.add(std::move(action));
}

// Stage nodes count from 1, so callers holding an array index pass s + 1.
std::string stageName(int stage) { return "Stage" + std::to_string(stage); }

}  // namespace

// One bad record rejects the whole answer, so a caller never gets a partial list. For example,
// "3/1/1/0/0/0/0;" gives one world with ID 3, isUnlocked 1 and stages {1, 0, 0, 0, 0}.
std::optional<std::vector<CampaignScript::World>> CampaignScript::parseWorldList(
    std::string_view answer) {
  // Tested first because "-1" would otherwise be read as a record with a single field and count as
  // broken instead of as no worlds.
  if (answer == "-1") return std::vector<World>{};
  if (answer.empty()) return std::nullopt;
  // Takes off one closing semicolon so that no empty piece can follow the last record and fail the
  // field count. back() needs the empty check above.
  if (answer.back() == ';') answer.remove_suffix(1);
  std::vector<World> worlds;
  for (const std::string& record : engine::text::split(answer, ';')) {
    auto fields = engine::text::split(record, '/');
    if (fields.size() != 2 + kStages) return std::nullopt;
    std::array<std::int32_t, 2 + kStages> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Strict decimal: the server writes plain digits, so spaces or signs mean a broken answer.
      auto value = engine::text::parseInt(fields[i]);
      if (!value || engine::text::trim(fields[i]) != fields[i]) return std::nullopt;
      values[i] = *value;
    }
    World world;
    world.ID = values[0];
    world.isUnlocked = values[1];
    // Fields 2 to 6 become indexes 0 to 4, so stage number n is stages[n - 1] from here on.
    std::copy(values.begin() + 2, values.end(), world.stages.begin());
    worlds.push_back(std::move(world));
  }
  return worlds;
}

std::int32_t CampaignScript::rankNeeded(std::int32_t page) {
  return protocol::stages::rankNeeded(page);
}

void CampaignScript::awake() {
  engine::Node& root = node();
  carousel = needComponent<engine::ui::Carousel>(root, "Carousel", kScreen);
  campaignName = needComponent<engine::ui::Text>(root, "campaignName", kScreen);
  worldPanel = needNode(root, "PanelStage", kScreen);
  requirementPanel = needNode(root, "requirementPanel", kScreen);
  unlockButton = needNode(root, "unlockButton", kScreen);
  EloStar = needComponent<engine::ui::Image>(root, "EloStar", kScreen);
  panelLoading = needNode(root, "panelLoading", kScreen);
  if (carousel) carousel->onPageChanged.add([this](int page) { OnCaruselChangedPage(page); });
  // worldItem() searches inside the carousel, so this loop has to come after `carousel` is set.
  // The lambdas copy the world number, since the loop variable is gone by the time of a click.
  for (std::int32_t world = 1; world <= 10; ++world)
    onClick(worldItem(world), [this, world] { ClickCarusel(world); });
  for (int stage = 1; stage <= kStages; ++stage)
    onClick(part(worldPanel, "Panel/" + stageName(stage)), [this, stage] { ClickStage(stage); });
  // Not "ButtonClose": the lobby closes the whole page container with those.
  onClick(part(worldPanel, "Panel/ButtonCloseStages"), [this] { setActive(worldPanel, false); });
  // Page p stands for world number p + 1, while other methods read worldsListServer[p] for the
  // same page. The two agree only when the answer lists the worlds in order, starting with ID 1.
  onClick(unlockButton, [this] { ClickCarusel(pageCarusel + 1); });
  onClick(part(requirementPanel, "Closed/ButtonKey"), [this] { UnlockWorld(); });
}

// launch() leaves launching_ set, and this is the only place that clears it; without that, a page
// shown again would ignore every stage click.
void CampaignScript::onEnable() {
  Utils::SCENE = "Campaign";
  launching_ = false;
  setActive(worldPanel, false);
  startRoutine(CheckWorld());
}

engine::Node* CampaignScript::worldItem(std::int32_t world) const {
  engine::Node* content = carousel ? carousel->content() : nullptr;
  return content ? content->find("World" + std::to_string(world)) : nullptr;
}

// Points into worldsListServer, which CheckWorld() clears and replaces, so the pointer must not be
// kept across a co_await.
CampaignScript::World* CampaignScript::worldByNumber(std::int32_t world) {
  for (World& w : worldsListServer)
    if (w.ID == world) return &w;
  return nullptr;
}

void CampaignScript::fillFromStageList(World& world, std::size_t index) {
  world.listed = false;
  if (worldsListLocal.size() < (index + 1) * kStages) {
    engine::log::warn("Campaign: world {} has no stages in the stage list; it stays locked",
                      world.ID);
    return;
  }
  for (int s = 0; s < kStages; ++s) {
    auto stage = protocol::stages::parseStage(worldsListLocal[index * kStages + s]);
    if (!stage) {
      engine::log::warn("Campaign: stage line {} of world {} is broken; the world stays locked",
                        s + 1, world.ID);
      return;
    }
    world.decks[s] = stage->deck;
    world.prizeT[s] = stage->kind;
    world.prizeV[s] = stage->value;
  }
  world.listed = true;
}

void CampaignScript::showWorldItem(std::int32_t world, bool unlocked) {
  engine::Node* item = worldItem(world);
  if (!item) {
    // Only an unlocked world is worth a warning: CheckWorld() also locks items 1 to 10 blindly,
    // and a shorter carousel is no problem there.
    if (unlocked) engine::log::warn("Campaign: the carousel has no item \"World{}\"", world);
    return;
  }
  setInteractable(item, unlocked);
  setActive(item->find("Locked"), !unlocked);
}

engine::Routine CampaignScript::CheckWorld() {
  // Each run takes a number and compares it after the wait. If run 1 is still waiting when run 2
  // starts, loads_ is 2 and run 1 stops before touching the lists.
  const int load = ++loads_;
  setActive(panelLoading, true);
  endLoading = false;
  // With the list empty during the request, worldByNumber() finds nothing, so world and stage
  // clicks are refused until new data is in.
  worldsListServer.clear();
  std::string answer;
  std::string url = server::texts::worldList();
  co_await server::sendPlain(std::move(url), answer);
  if (load != loads_) co_return;
  if (answer == "-1") {
    engine::log::info("No worlds");
    co_return;
  }
  auto worlds = parseWorldList(answer);
  if (!worlds) {
    engine::log::warn("Campaign: the world list \"{}\" is broken", answer.substr(0, 200));
    co_return;
  }
  worldsListServer = std::move(*worlds);
  auto text = engine::resources().text("StageList");
  worldsListLocal = protocol::stages::lines(text ? *text : std::string());
  // Locks all items first, so a world that the new answer leaves out does not keep its unlocked
  // look from an earlier load.
  for (std::int32_t world = 1; world <= 10; ++world) showWorldItem(world, false);
  for (std::size_t k = 0; k < worldsListServer.size(); ++k) {
    World& world = worldsListServer[k];
    fillFromStageList(world, k);
    if (world.isUnlocked == 1 && world.listed) showWorldItem(world.ID, true);
  }
  setActive(panelLoading, false);
  endLoading = true;
  // launch() sets this flag to false, which here marks a return from a match. Setting it back to
  // true makes the jump to the played world happen once, not on every later reload.
  if (!GameModeScript::isMultiplayer) {
    GameModeScript::isMultiplayer = true;
    // Only a campaign stage brings the player back to a world; after training worldNum may be
    // anything (0 would be page -1).
    const World* played = GameModeScript::gameMode == kModeCampaign
                              ? worldByNumber(GameModeScript::worldNum)
                              : nullptr;
    if (played && played->listed && carousel) {
      carousel->setPage(played->ID - 1, false, false);
      // A page change seen while endLoading was false only hid the requirement panel, so the
      // handler is run again now that the data is there.
      OnCaruselChangedPage(carousel->page());
      ClickCarusel(played->ID);
    }
  }
  if (carousel && carousel->page() == 0) OnCaruselChangedPage(0);
}

void CampaignScript::OnCaruselChangedPage(std::int32_t page) {
  // Page number and name are updated before the loading check, so they follow the carousel even
  // while the list is on its way.
  pageCarusel = page;
  if (campaignName)
    campaignName->text =
        page >= 0 && page < 10 ? engine::localize("Camp" + std::to_string(page + 1)) : "";
  World* world = page >= 0 && static_cast<std::size_t>(page) < worldsListServer.size()
                     ? &worldsListServer[page]
                     : nullptr;
  if (!world || !endLoading) {
    setActive(requirementPanel, false);
    return;
  }
  setActive(requirementPanel, true);
  engine::Node* open = part(requirementPanel, "Open");
  engine::Node* closed = part(requirementPanel, "Closed");
  if (world->isUnlocked == 1 && world->listed) {
    setActive(closed, false);
    showOpen(world);
    return;
  }
  setActive(open, false);
  setActive(closed, true);
  const std::int32_t needed = rankNeeded(page);
  setActive(part(closed, "Check"), false);
  setActive(part(closed, "ButtonKey"), false);
  setText(part(closed, "Star"), std::to_string(needed));
  // A world without its stage lines cannot be played, so its key is never offered.
  if (world->listed && Utils::GetRankFromElo(profile::read(profile::keys::Elo)) >= needed) {
    setActive(part(closed, "Check"), true);
    setActive(part(closed, "ButtonKey"), true);
  }
  // The badge shows the rank the world asks for, whether or not the player has reached it.
  if (EloStar) EloStar->sprite = Utils::GetBadgeFromRank(needed);
}

// "Open" with one mark per stage: won or not (none won when `world` is null).
void CampaignScript::showOpen(const World* world) {
  engine::Node* open = part(requirementPanel, "Open");
  setActive(open, true);
  for (int s = 0; s < kStages; ++s)
    setSprite(part(open, stageName(s + 1)),
              world && world->stages[s] == 1 ? StageComplete : StageIncomplete);
}

void CampaignScript::ClickCarusel(std::int32_t world) {
  const World* w = worldByNumber(world);
  if (!w || w->isUnlocked != 1 || !w->listed) {
    engine::log::warn("Campaign: world {} cannot be opened", world);
    return;
  }
  // Written only after the check above, so a refused world leaves the previous choice in place.
  worldSel = world;
  setActive(worldPanel, true);
  setText(part(worldPanel, "Panel/Title"),
          world <= 10 ? engine::localize("Camp" + std::to_string(world)) : "");
  std::array<engine::Node*, kStages> buttons{};
  // The panel is shared by all worlds, so every stage goes back to locked and unchecked before
  // this world's wins are applied.
  for (int s = 0; s < kStages; ++s) {
    engine::Node* button = part(worldPanel, "Panel/" + stageName(s + 1));
    buttons[s] = button;
    if (!button) continue;
    setActive(part(button, "Back/Check"), false);
    setInteractable(button, false);
    setActive(part(button, "Back/Locked"), true);
    showStagePrize(*button, *w, s);
  }
  auto unlockStage = [&](int s, bool playable) {
    setInteractable(buttons[s], playable);
    setActive(part(buttons[s], "Back/Locked"), !playable);
  };
  // A won stage shows its check and never a lock, even when the server's marks skip one.
  auto markWon = [&](int s) {
    setInteractable(buttons[s], false);
    setActive(part(buttons[s], "Back/Check"), true);
    setActive(part(buttons[s], "Back/Locked"), false);
  };
  // The first stage is open from the start, and each won stage opens the next. With stages {1, 1,
  // 0, 0, 0}, stages 1 and 2 get a check and cannot be clicked, stage 3 is playable, and 4 and 5
  // stay locked.
  unlockStage(0, true);
  for (int s = 0; s < kStages - 1; ++s)
    if (w->stages[s] == 1) {
      // Runs after the previous round may have unlocked this same stage, so the win has the last
      // word and the button ends up disabled.
      markWon(s);
      unlockStage(s + 1, true);
    }
  // Handled outside the loop because the last stage has no successor to unlock.
  if (w->stages[kStages - 1] == 1) markWon(kStages - 1);
}

void CampaignScript::showStagePrize(engine::Node& button, const World& world, int stage) {
  engine::Node* card = part(&button, "Back/Card");
  engine::Node* goldGem = part(&button, "Back/GoldGem");
  // Both prize nodes are hidden first, since the button may still show another world's prize; an
  // unknown card then leaves neither visible.
  setActive(card, false);
  setActive(goldGem, false);
  // The kind decides what prizeV means: a card ID here, an amount for the other kinds below.
  if (world.prizeT[stage] == protocol::stages::kCardPrize) {
    auto prize = XmlReaderScript::getCardFromID(world.prizeV[stage]);
    if (!prize) {
      engine::log::warn("Campaign: the prize of world {} stage {}, card {}, is no card", world.ID,
                        stage + 1, world.prizeV[stage]);
      return;
    }
    setActive(card, true);
    setSprite(part(card, "CardImage"), "art:" + prize->image);
    setActive(part(card, "Star"), prize->level > 0);
    return;
  }
  setActive(goldGem, true);
  setText(part(goldGem, "Text"), std::to_string(world.prizeV[stage]));
  setSprite(part(goldGem, "Image"),
            world.prizeT[stage] == protocol::stages::kGemPrize ? GemPrize : GoldPrize);
}

void CampaignScript::ClickStage(std::int32_t stage) {
  const World* w = worldByNumber(worldSel);
  if (launching_ || !w || stage < 1 || stage > kStages) return;
  // Set before the routine starts, so a second tap during its one-second wait is turned away.
  launching_ = true;
  startRoutine(launch(stage));
}

engine::Routine CampaignScript::launch(std::int32_t stage) {
  // ClickStage() has checked that this world exists. The reference is used only before the wait,
  // because a reload could replace the list during it.
  const World& w = *worldByNumber(worldSel);
  const int s = stage - 1;
  stageSel = stage;
  GameModeScript::isMultiplayer = false;
  GameModeScript::gameMode = kModeCampaign;
  GameModeScript::cpuName = "ENEMY";
  GameModeScript::cpuDeck = w.decks[s];
  GameModeScript::stageNum = stage;
  GameModeScript::worldNum = worldSel;
  GameModeScript::stagePrizeT = w.prizeT[s];
  GameModeScript::stagePrizeV = w.prizeV[s];
  engine::log::info("Launch: {} - {} Deck: {} Prize: {}{}", worldSel, stage, w.decks[s],
                    w.prizeT[s], w.prizeV[s]);
  setActive(panelLoading, true);
  co_await engine::wait(1.0);
  engine::scenes().loadScene("Game");
}

void CampaignScript::UnlockWorld() {
  // The list is empty or stale until endLoading is up, so the current page could not be matched to
  // a world before that.
  if (unlocking_ || !endLoading) return;
  const World* w =
      pageCarusel >= 0 && static_cast<std::size_t>(pageCarusel) < worldsListServer.size()
          ? &worldsListServer[pageCarusel]
          : nullptr;
  if (!w || w->isUnlocked == 1 || !w->listed) return;
  unlocking_ = true;
  startRoutine(unlock(pageCarusel));
}

engine::Routine CampaignScript::unlock(std::int32_t page) {
  // The ID is copied now because the list may be reloaded during the waits below.
  const std::int32_t world = worldsListServer[page].ID;
  engine::Node* locked = part(worldItem(world), "Locked");
  for (const char* piece : {"Back", "Lock"})
    if (auto* clip = part(locked, piece)
                         ? part(locked, piece)->getComponent<engine::ui::Animation>()
                         : nullptr)
      clip->play("FADE");
  // Leaves time for the fade to be seen before showWorldItem() hides the "Locked" node that holds
  // both clips.
  co_await engine::wait(2.0);
  showWorldItem(world, true);
  setActive(part(requirementPanel, "Closed"), false);
  setActive(unlockButton, true);
  // The page shows the world as open before the server has replied. Its list entry still says
  // locked, so ClickCarusel() refuses it until the reload after "OK" brings the new state.
  showOpen(nullptr);
  server::KeyedRequest request{.build = [page](const std::string& key) {
    return server::texts::worldUnlock(key, page + 1);
  }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  // Cleared before the outcome is examined, so every way out of this routine allows another try.
  unlocking_ = false;
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" follows
  if (result.answer == "OK") {
    startRoutine(CheckWorld());
    co_return;
  }
  engine::log::info("SaveWorlds {}", result.answer);
  server::serverSettings().recover();
}

}  // namespace quorlin

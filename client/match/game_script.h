// GameScript: the controller of the match screen (scene "Game"). One class, declared here
// once, with its members defined by concern:
//   game_script.cpp      scene references, lifecycle, hand-overs to other subsystems
//   game_board.cpp       playing the rules core's resolution of a placed card on the board
//   game_flow.cpp        phases, hands, draws, placements, turn timer, coin toss, switches
//   game_cpu_turn.cpp    the CPU's turn (CPUMakeMove) and board snapshots for the chooser
//   game_setup.cpp       match screen entry and the single-player preparation
//   game_end.cpp         score, end of match, result screen of single-player matches
//   game_tutorial.cpp    the scripted tutorial
//
// The screen's objects are found by name when the controller wakes ("GamingBoard",
// "Hand_Player", "Timer", ...); a layout that lacks one fails loudly in the log and the parts
// that need it do nothing. Everything runs on the main thread; the waits of a match are
// routines owned by this controller, so they all end when the screen closes.
//
// Online matches and their result screens belong to the online subsystem: it provides the
// room link (RoomLink) and the routines started by name (setHandOver). A name nobody
// provided is logged and skipped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/catalogue/card.h"
#include "client/cpu/ai2.h"
#include "engine/core/routine.h"
#include "engine/net/room_client.h"
#include "engine/scene/component.h"
#include "rules/match.h"

namespace engine {
class Node;
namespace ui {
class Text;
class Image;
class Button;
class Slider;
}  // namespace ui
}  // namespace engine

namespace quorlin {

namespace profile {
struct IntKey;
}

class CardScript;
class CoinScript;
class DeckScript;
class HandScript;
class ScoreScript;
class SlotScript;
class TimerScript;

// Upper case of a name in any script; text that is not UTF-8 is kept as it is.
std::string upperName(std::string_view name);

class GameScript : public engine::Behaviour, public engine::RoomListener {
 public:
  // The controller of the open match screen, or nullptr.
  static GameScript* instance();

  std::string typeName() const override { return "GameScript"; }
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void onDestroy() override;

  // ===== Scene references ================================================================
  engine::Node* canvas = nullptr;
  engine::Node* board = nullptr;  // "GamingBoard"
  engine::Node* PlayerHand = nullptr;
  engine::Node* EnemyHand = nullptr;
  HandScript* playerHandScript = nullptr;
  HandScript* enemyHandScript = nullptr;
  DeckScript* p_deck = nullptr;
  DeckScript* c_deck = nullptr;
  TimerScript* timerTurn = nullptr;
  TimerScript* timerPause = nullptr;
  engine::ui::Text* MyHandText = nullptr;
  engine::ui::Text* EnemyHandText = nullptr;
  engine::Node* HourglassImage = nullptr;
  engine::Node* CoinPanel = nullptr;
  CoinScript* coin = nullptr;
  ScoreScript* scoreBar = nullptr;
  engine::ui::Text* pointPlayerText = nullptr;  // "Point_Player"
  engine::ui::Text* pointCpuText = nullptr;     // "Point_CPU"
  engine::Node* background = nullptr;
  engine::Node* boardBorder = nullptr;
  engine::ui::Text* MyNameText = nullptr;
  engine::ui::Text* EnemyNameText = nullptr;
  engine::ui::Text* MyRank = nullptr;
  engine::ui::Text* EnemyRank = nullptr;
  engine::ui::Image* MyBadge = nullptr;
  engine::ui::Image* EnemyBadge = nullptr;
  std::string ArenaRankIcon = "arena_rank";
  engine::Node* DraftPanel = nullptr;
  engine::Node* CardPrefabToMove = nullptr;
  engine::ui::Button* VideoRewordButton = nullptr;
  engine::Node* PanelTutorial = nullptr;
  engine::Node* ClickSlot = nullptr;
  engine::Node* OutPoint = nullptr;
  engine::Node* GameOverPanelSP = nullptr;
  engine::Node* slot(std::int32_t p) const;
  SlotScript* slotScript(std::int32_t p) const;
  CardScript* cardOnSlot(std::int32_t p) const;
  // A zone marker: "WaterSlot", "WaterSlot1", "FireSlot", "FireSlot1".
  engine::Node* marker(std::string_view name) const;

  // ===== Board and resolution ============================================================
  std::int32_t checkingSide = 0;
  bool firstCardTaken = true;
  std::int32_t waterZone = 0, waterZone1 = 0, fireZone = 0, fireZone1 = 0;
  bool isGameOver = false;
  bool isMultiplayer = false;
  // Resolves the card just placed on `position` (a routine): the rules core decides, the
  // views play its events - zones, heal or curse, captures and their chains - then the score
  // and the next phase or the end of the match.
  void CheckPlayedCard(const Card& played, std::int32_t position);
  void checkPosition(std::int32_t position);
  void checkTop(std::int32_t position) { checkSide(position, 0); }
  void checkBot(std::int32_t position) { checkSide(position, 1); }
  void checkRight(std::int32_t position) { checkSide(position, 2); }
  void checkLeft(std::int32_t position) { checkSide(position, 3); }
  void CheckFullChess();
  // True from the start of a placement's resolution until it hands over.
  bool resolving = false;
  // The core's events of the resolution under way (or the last one).
  rules::Events resolutionEvents;
  // Called with each event of the core as the views show it (a capture when the card flips, a
  // heal when it lands, ...): replays and tests follow the match through it.
  std::function<void(const rules::Event&)> onEventPlayed;
  // The match as the views show it, in the core's terms (the local side is `player`); kept
  // in this controller and refilled at each call.
  rules::MatchState& shownMatch();

  // ===== Flow ============================================================================
  std::int32_t turnPhase = -1;
  std::int32_t playerTurn = 2;
  std::int32_t whoAmI = 0;
  std::int32_t startingplayer = 2;
  std::int32_t IDMove = 0;
  bool matchStarted = false;
  bool matchEnded = false;
  bool isTimerEnded = false;
  std::int32_t timerTurnSeconds = 45;
  std::int32_t gameMode = 0;
  // Cards each side still has to play, shown in MyHandText / EnemyHandText.
  std::int32_t myCardsLeft = 15;
  std::int32_t enemyCardsLeft = 15;
  // Called at the start of each local turn, once the turn's card is drawn (automation and
  // the simulator play the local side through it).
  std::function<void()> onLocalTurnStarted;

  void nextPhase();
  void firstDrawPhase();
  void playerPhase();
  void EnemyTurn();
  void CPUPhase();
  void EotEvents();
  void SetCardDraggable(bool enable);
  void LastPlayedCard(CardScript& card, std::int32_t position);
  void SetCPUPlayedCard(std::int32_t IdCard, std::int32_t position, bool lastCard,
                        std::int32_t move);
  CardScript* CreateEnemyCardFromId(std::int32_t id);
  void TimerEnded(std::int32_t timerID);
  void TossResult(std::int32_t player);
  void prepareForMatch();
  // Puts a hand card of the local player on an empty slot as a drop would and plays it;
  // false (nothing happens) when the slot is taken or no slot of the board.
  bool placeHandCard(CardScript& card, std::int32_t position);
  // The turn length of this match: 10 s in an arena of short turns, else 45 s.
  std::int32_t turnSeconds() const;
  bool isLocalTurn() const { return playerTurn == whoAmI; }
  // Loads the local player's pile: the draft deck in a draft arena, else the active deck.
  void loadPlayerDeck();

  void MusicSwitchChange(float value);
  void SFXSwitchChange(float value);
  void VibrationSwitchChange(float value);
  void StartMusic();
  void StopMusic();
  void StartSFX();
  void StopSFX();
  void StartVibration();
  void StopVibration();
  std::string music = "match";

  // ===== CPU's turn ======================================================================
  // The chooser of the CPU's moves (the process-wide one unless a test swaps it).
  AI2* chooser = &AI2::shared();
  engine::Routine CPUMakeMove();
  // The board of the views in the core's terms (zones included); `forPlayer` flips the
  // owners, for a chooser that plays the local side.
  rules::Board boardSnapshot(bool forPlayer = false) const;
  // The same, refilled in place at each call (no new buffers); valid until the next call.
  rules::Board& shownBoard(bool forPlayer = false);
  std::array<std::int32_t, 4> elementsFB() const {
    return {fireZone, fireZone1, waterZone, waterZone1};
  }

  // ===== Setup ===========================================================================
  std::int32_t myID = 0;
  std::string myName;
  std::int32_t myElo = 0;
  std::string enemyName;
  std::int32_t enemyID = -1;
  std::int32_t enemyElo = 0;
  bool searchBot = false;
  std::int32_t TIME_CREATION_ROOM = 6;
  void ChooseBG();
  void PrepareForSinglePlayer();
  void makeTossSP();
  void SetRoomZones();
  // Puts the four zone markers on the slots of waterZone, fireZone, waterZone1, fireZone1.
  void placeZoneMarkers();
  // "EnemyDifficulty" beside the opponent's name: the training difficulty ("EASY" ..
  // "IMPOSSIBLE"), hidden in every other match.
  void showTrainingDifficulty();
  // The settings panel's "Note" says what goes on behind it in this kind of match.
  void describeSettingsPanel();

  // ===== End of match ====================================================================
  std::int32_t points_Player = 0;
  std::int32_t points_Enemy = 0;
  std::int32_t iWin = -1;  // 0 victory, 1 defeat, 2 draw
  std::int32_t myOldElo = 0;
  bool goLobby = false;
  std::int32_t goldGained = 0;
  void UpdatePoints();
  // The counts of the board as it stands (the recount without its wait).
  void countPoints();
  engine::Routine GameOverCoroutine();
  void Victory();
  void Lost();
  void Draw();
  void restartGame();
  void RetryStage();
  engine::Routine ShowGameOverScreenSP();
  engine::Node* openResultPanelSP();
  // The result panel of a replayed record: the creator's result word and the counts; no
  // rewards, nothing saved (game_end.cpp).
  engine::Routine ShowReplayOverScreen();

  // ===== Replay of an online match's record (game_replay.cpp) ==========================
  // Set while the screen plays a record (RecordPlayback): both sides' cards land from the
  // record, the creator as the local side; no timers, no CPU, no reports.
  bool replaying = false;
  engine::Routine PlayRecord();
  // Creates the view of a recorded card on `position`, for the creator (`local`) or the
  // joiner; nullptr when the id names no card or the slot is taken.
  CardScript* landRecordedCard(std::int32_t id, std::int32_t position, bool local);

  // ===== Emotes ==========================================================================
  // The emote row ("EmotePanel", opened by "ButtonEmote") sends one of eight emotes; the
  // player's shows in "EmotePlayer" for 2 s, the opponent's in "EmoteEnemy". After each
  // there are TIME_EMOTES seconds of silence. Online the emote goes to the other player
  // ("ReceivedEmote"); against the bot about half of the player's emotes get a random reply;
  // the computer of training and campaign never answers.
  bool canEmote = true;
  bool canCpuEmote = true;
  std::int32_t TIME_EMOTES = 10;
  void SendEmote(std::int32_t emote);
  engine::Routine ShowMyEmote(std::int32_t emote);
  engine::Routine ShowEnemyEmote(std::int32_t emote);
  engine::Node* EmotePlayer = nullptr;
  engine::Node* EmoteEnemy = nullptr;
  engine::Node* EmotePanel = nullptr;

  // ===== Tutorial ========================================================================
  std::int32_t tutorialTurn = 0;
  std::int32_t CounterTutorial = 0;
  void nextPhaseTutorial();
  void firstDrawPhaseTutorial();
  void tutorialPhase();
  void CheckTutorialPanel(std::int32_t p0);
  void ClickedTutorialPanel();
  void EnableOnlySlot(std::int32_t i);
  // The CPU's scripted draw of a tutorial turn.
  void tutorialCPUDraw();
  // The player's scripted card of a tutorial turn, with its one open slot and the pointer.
  void tutorialPlayerDraw();

  // ===== Campaign: a won stage's prize and saves (client/campaign/game_stage_prize.cpp) ===
  // "CampaignStagePrize": shows the stage's prize in "Prize" and pays it once, then runs
  // SaveSPCoroutine (the new totals), which runs SaveWorld (the won stage); the result
  // screen's back button takes input only once the world save is stored. A save not stored
  // loads "Login"; the prize paid locally stays until the next profile read.
  void CampaignStagePrize();
  engine::Routine SaveSPCoroutine();
  engine::Routine SaveWorld();
  bool stagePrizePaid = false;

  // ===== Online hand-over ================================================================
  using HandOver = std::function<void(GameScript&)>;
  // Replaces the routine started by `name` ("ConnectToRoomService", "LeaveRoom", "EditElo",
  // "EditEloArena", "EditEloDraw", "EditEloArenaDraw", "ShowGameOverScreen",
  // "PauseTimerEnded", "RevealBotEnemy", ...): tests watch the match through it. A name
  // nobody replaced runs this controller's own member of that name.
  static void setHandOver(std::string name, HandOver handOver);
  static void clearHandOvers();
  void handOver(std::string_view name);

  // ===== Online: room connection (client/online/game_matchmaking.cpp) ====================
  // Where online matches meet, an App service: a transport factory and the room service's
  // address, provided by the client's setup from the build settings (tests hand in the
  // in-process hub). Without it the online match screen waits and connects nowhere.
  struct RoomService : engine::Service {
    std::function<std::unique_ptr<engine::RoomTransport>()> transport;
    std::string address;
    std::string version = "44";  // only clients with equal texts meet
  };
  std::unique_ptr<engine::RoomClient> room;
  bool inRoom() const { return room && room->inRoom(); }

  // ===== Online: matchmaking (client/online/game_matchmaking.cpp) ========================
  std::string roomName;
  std::int32_t searchTentative = 1;
  std::int32_t waitForInfosTentative = 0;
  bool draftCompletedMe = false, draftCompletedEnemy = false;
  engine::Node* WaitingPanel = nullptr;
  void ConnectToRoomService();
  void StartSearch();
  engine::Routine SearchRoomWithDiff(std::int32_t diff);
  // The filter of a search with `diff` around `myElo` (both bounds strict).
  std::string searchFilter(std::int32_t diff) const;
  void CreateRoom();
  engine::Routine WaitSecondPlayer();
  engine::Routine WaitForInfos();
  engine::Routine WaitForToss();
  engine::Routine FadeWaitingPanel();
  engine::Routine WaitForEnemyDraft();
  void CancelQueue();
  void GetRoomZones();
  void SetRoomWin();
  std::string GetRoomWin() const;
  void DraftCompleted();
  void StartOfflineMode();
  engine::Routine FindEnemy();
  engine::Routine UpdateEloPrev();
  engine::Routine LeaveRoom();
  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onJoinRandomFailed(const std::string& code, const std::string& message) override;
  void onCreatedRoom() override;
  void onCreateRoomFailed(const std::string& code, const std::string& message) override;
  void onJoinedRoom() override;
  void onJoinRoomFailed(const std::string& code, const std::string& message) override;

  // ===== Online: match messages (client/online/game_messages.cpp) ========================
  // Calls of the room arrive in onCall and go to the handler of the same name.
  void onCall(int from, const std::string& name, const nlohmann::json& args) override;
  void SendIDInfo(std::int32_t ID, std::string Name, std::int32_t ELO);
  void SendPlayedCardInfos(std::int32_t IdCard, std::int32_t position, bool lastCard,
                           std::int32_t player, std::int32_t move);
  void DraftComplete();
  // "SendPlayedCardInfos" without a card: the opponent had nothing to play this turn.
  void opponentPassed(bool lastCard);
  // The opponent's turn has begun here and nothing is resolving: its placement may land.
  bool readyForOpponentMove() const;
  void playOpponentMove(std::int32_t IdCard, std::int32_t position, bool lastCard,
                        std::int32_t move);
  engine::Routine opponentMoveInItsTurn(std::int32_t IdCard, std::int32_t position, bool lastCard,
                                        std::int32_t move);
  void ReceivedEmote(std::int32_t emote);
  void makeToss();
  void sendIDInfo();
  void sendPlayedCardInfos(std::int32_t cardId, std::int32_t position, bool lastCard,
                           std::int32_t player, std::int32_t move);
  // Sends a call when in a room (false otherwise).
  bool send(engine::RoomTarget target, const std::string& name, nlohmann::json args = {});

  // ===== Online: pause, disconnection, rejoin (client/online/game_pause.cpp) =============
  bool imPaused = false;
  std::int32_t pausedCounter = 0;
  bool enemyPaused = false;
  std::int32_t timerPauseSeconds = 50;
  std::int32_t TIME_REJOIN = 15;
  bool hasRejoined = false;
  bool isurr = false;
  engine::Node* DisconnectionPanel = nullptr;
  engine::Node* PausePanel = nullptr;
  // The app's background notice: true going away, false coming back.
  void onApplicationPause(bool paused) override;
  void EnemyPausedGame(std::int32_t id);
  void EnemyResumedGame(std::int32_t id);
  void SendSurrender();
  void SendSurrenderFunc();
  void PauseTimerEnded();
  void NetworkError(const std::string& error);
  engine::Routine RemovePausedStatus();
  engine::Routine DisconnectedTimeout();
  engine::Routine RejoinTimeout();
  engine::Routine ReconnectLater();
  void onPlayerLeftRoom(int actor, bool keepsPlace) override;
  void onDisconnected(const std::string& cause) override;
  void onTransportError(const std::string& text) override;
  void onRoomError(const std::string& request, const std::string& code,
                   const std::string& message) override;

  // ===== Online: results and rewards (client/online/game_results.cpp) ====================
  engine::Node* GameOverPanel = nullptr;
  engine::Routine EditElo();
  engine::Routine EditEloArena();
  engine::Routine EditEloDraw();
  engine::Routine EditEloArenaDraw();
  engine::Routine ShowGameOverScreen();
  engine::Routine GetNewChestCall();
  engine::Routine RewardVideoPrize();
  // The rewarded-video service reports a finished video.
  void HandleRewardBasedVideoRewardedFromUtils();
  // The result screen's video button ("ButtonVideo"): asks the ads service for a rewarded
  // video; offerRewardVideo shows the button when the build's ad network has one.
  void WatchRewardVideo();
  void offerRewardVideo();

 private:
  // The online members run by handOver(name); false when `name` is none of them.
  bool runOwnHandOver(std::string_view name);
  void openRoomConnection();
  void readIdentityLabels();
  bool winClaimed_ = false;      // this client set the room's "win"
  bool rejoinCounting_ = false;  // RejoinTimeout runs for the interruption under way
  engine::Routine checkPositionRoutine(std::int32_t position);
  engine::Routine resolution(Card played, std::int32_t position);
  engine::Routine FireParticleOnPlayed(Card played, std::int32_t position);
  engine::Routine switchSidesAfterTurn(bool tutorial);
  engine::Routine tossSequenceSP();
  engine::Routine tossSequenceOnline();
  engine::Routine recount();
  void checkSide(std::int32_t position, int test);
  void playPlacementEvents(std::int32_t position);
  // Hands an event the views have just shown to onEventPlayed, with what the views show in
  // place of the core's values (owner, sides, life, counts), so a follower sees the screen.
  void eventPlayed(rules::Event event);
  void fillBoard(rules::Board& out, bool forPlayer) const;
  rules::MatchState shown_;
  void turnStarted();
  // The phase machine of nextPhase and nextPhaseTutorial, and the turn start of playerPhase and
  // tutorialPhase: one flow, with the tutorial's branches.
  void advancePhase(bool tutorial);
  void startTurn(bool tutorial);
  void switchChanged(profile::IntKey key, float value, void (GameScript::*start)(),
                     void (GameScript::*stop)());
  void findReferences();
  void wireControls();
  void setTimerTextColor(bool localTurn);
  void drawInto(DeckScript* pile, HandScript* hand);
  void winRatings();
  void startResultScreenSP();
  void vibrateIfOn();
  // Ends a turn in which the side has no card to play (a deck with pieces that name no card).
  void passTurn();
};

}  // namespace quorlin

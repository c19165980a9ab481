#pragma once
// What the placements need to know of the app's full-screen ads, the tile collider switch as
// the full-screen panels run it, and the routine every full-screen native panel runs when it
// opens and closes.

#include <optional>

#include "platform/engine/ref.h"

namespace engine {
class Component;
class Engine;
class GameObject;
}

namespace ads {

// One of the app's own full-screen native panels is shown: the full-screen ad's, the native
// rewarded one or the native app-open one.
bool NativeFullScreenPanelShown();

// A full-screen ad other than the app-open ad's is up: the full-screen ad's panel, the native
// rewarded panel, or a rewarded ad of the network's own after its reward.
bool OtherThanOpenUpShown();

// Any full-screen ad is up: one of those panels, or an app-open or rewarded ad of the
// network's own. The scene managers ask for the banner only while this is false.
bool FullScreenAdOpen();

// ManagerOfScene.TurnOffColidersForCommercials(off) on the selection scenes' manager, through
// the game's hooks. Where it fails (no live manager, a tile without its children) the failure
// is logged as `onFailure` and the caller goes on; otherwise `onDone` is logged when given.
void SwitchTileColliders(engine::Engine& engine, bool off, const char* onDone, const char* onFailure);

// How one full-screen native panel takes the screen and gives it back. Opening: the music
// stops, the left-app flag is set, the banner leaves the screen, the panel and its close
// button show, the tiles stop taking touches. Closing: the panel and its button go, the
// banner comes back, the tiles take touches again, the music comes back, the left-app flag
// is set as told. Each step runs only where the panel's routine has it.
struct FullScreenRoutine {
  enum class MusicOnOpen { Keep, Stop, StopIfPlaying };
  enum class MusicOnClose { Keep, Resume, RestartMenuMusic };
  MusicOnOpen musicOnOpen = MusicOnOpen::Keep;
  MusicOnClose musicOnClose = MusicOnClose::Keep;
  std::optional<bool> leftAppOnOpen;   // the left-app flag's value on opening, if it is set
  std::optional<bool> leftAppOnClose;  // and on closing
  bool tilesOffOnOpen = true;
  bool tilesOnOnClose = true;
  // The close leaves the banner, the tiles and the music as they are while another
  // full-screen ad than the app-open ad's is still up.
  bool closeKeepsUnderOtherAd = false;
};

// The opening and the closing half of `routine` for `owner`'s panel and close button.
using PanelRef = engine::Ref<engine::GameObject>;
void OpenFullScreen(engine::Component& owner, const PanelRef& panel, const PanelRef& button, const FullScreenRoutine& routine);
void CloseFullScreen(engine::Component& owner, const PanelRef& panel, const PanelRef& button, const FullScreenRoutine& routine);

}  // namespace ads

#pragma once
// What the placements need to know of the app's full-screen ads, and the tile collider switch
// as the full-screen panels run it.

namespace engine {
class Engine;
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

}  // namespace ads

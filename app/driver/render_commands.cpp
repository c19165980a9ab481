// Driver commands that look at the picture: screenshots through the software renderer, with
// the simulated phone's overlays on request.

#include <optional>
#include <string>

#include "driver/commands.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/render/software_renderer.h"

namespace driver {

void AddRenderCommands(Driver& d) {
  d.AddCommand("screenshot", [&d](Command& c) {
    c.ExpectArgs(1, 2);
    const std::string& file = c.args[0].text;
    const bool device = c.args.size() == 2;
    if (device && c.args[1].text != "device") throw CommandError("screenshot takes FILE or FILE device");
    if (device && !d.services().deviceOverlay) throw CommandError("this run shows no simulated phone");
    // The state after the last frame, drawn as the window would show it.
    const engine::Framebuffer& rendered = d.engine().Service<engine::SoftwareRenderer>().Render();
    std::optional<engine::Framebuffer> withPhone;
    if (device) {
      withPhone = rendered;
      d.services().deviceOverlay(*withPhone);
    }
    const engine::Framebuffer& picture = withPhone ? *withPhone : rendered;
    try {
      engine::SavePng(picture, file);
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
    c.Print(Json{{"screenshot", file}, {"width", picture.width()}, {"height", picture.height()}});
  });
}

}  // namespace driver

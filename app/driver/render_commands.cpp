// Driver commands that look at the picture: screenshots through the software renderer.

#include <string>

#include "driver/commands.h"
#include "platform/engine/engine.h"
#include "platform/render/image_io.h"
#include "platform/render/software_renderer.h"

namespace driver {

void AddRenderCommands(Driver& d) {
  d.AddCommand("screenshot", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    const std::string& file = c.args[0].text;
    // The state after the last frame, drawn as the window would show it.
    const engine::Framebuffer& picture = d.engine().Service<engine::SoftwareRenderer>().Render();
    try {
      engine::SavePng(picture, file);
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
    c.Print(Json{{"screenshot", file}, {"width", picture.width()}, {"height", picture.height()}});
  });
}

}  // namespace driver

#pragma once
// Messages from the host activity to the game: the host names a scene object, an entry point
// and one text, the way the engine's player delivers them on a phone.
//
// Send may be called from any thread; the message is handed to the main thread and delivered
// at the start of the next frame. There the active object of that name is looked up and the
// entry point (a registered operation) runs on each of its components that has it, with the
// text; an entry point without an argument runs without it. A message that finds no object or
// no entry point is logged as an error and dropped, as is a failure inside the entry point.

#include <string>

namespace engine {
class Engine;
}

namespace android {

class HostMessages {
 public:
  explicit HostMessages(engine::Engine& engine) : engine_(engine) {}

  void Send(std::string objectName, std::string entryPoint, std::string text);

 private:
  void Deliver(const std::string& objectName, const std::string& entryPoint, const std::string& text);

  engine::Engine& engine_;
};

}  // namespace android

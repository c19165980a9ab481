/*
 * Converts one hierarchy of a scene file into interface elements and writes the whole scene back
 * out. RunChangeToUi parses the arguments, sets up an engine with its asset folders and registers
 * the loaders, which must happen before the scene is loaded. ConvertSceneFile then owns the loaded
 * objects, finds the target by path, invokes the registered CreateIt op on its ChangeToUi
 * component and passes the top-level objects to the scene writer. Failures travel as exceptions up
 * to RunChangeToUi, which turns them into a message and exit code 1.
 */
#include "convert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>

#include "platform/audio/wav.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_loader.h"
#include "platform/ui/animation/animator_controller.h"
#include "platform/ui/texture.h"
#include "scene_writer.h"
#include "scenes/change_to_ui.h"

namespace authoring {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: change_to_ui IN.json OBJECT_PATH OUT.json [--assets DIR]...\n"
    "  Converts the hierarchy at OBJECT_PATH (names joined by \"/\" from the top level) from\n"
    "  world sprites to interface elements and writes the whole scene to OUT.json.\n"
    "  --assets DIR  an asset folder for sprites, sounds and prefabs (may be repeated); without\n"
    "                it, the folder above IN.json's \"scenes\" folder, else IN.json's own folder.\n";

// A sprite from a PNG file's header: its size, not its pixels.
engine::AssetPtr LoadSpriteSize(const fs::path& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then the width at 16 and the height at 20. A file that cannot be opened fails this read
  // as well.
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
    throw engine::MissingAsset("\"" + name + "\" is too short to be a PNG file");
  }
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin()) || head[12] != 'I' || head[13] != 'H' ||
      head[14] != 'D' || head[15] != 'R') {
    throw engine::MissingAsset("\"" + name + "\" is not a PNG file");
  }
  // PNG stores numbers with the highest byte first: bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640.
  // Each shifted byte is widened first so that the shift happens in unsigned arithmetic.
  auto be32 = [&](size_t at) {
    return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) | head[at + 3];
  };
  const uint32_t width = be32(16), height = be32(20);
  // The texture below holds width × height pixels; a damaged header must not ask for gigabytes.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    throw engine::MissingAsset("\"" + name + "\" has an impossible size " + std::to_string(width) + "x" +
                               std::to_string(height));
  }
  // The final false is madeInCode: this counts as a loaded texture.
  auto texture = std::make_shared<engine::Texture2D>(name, static_cast<int>(width), static_cast<int>(height), false);
  return std::make_shared<engine::Sprite>(name, texture);
}

// The path is made absolute first, so a bare file name still has a folder to inspect: "level.json"
// given inside /game/scenes yields /game, while /tmp/level.json yields /tmp.
fs::path DefaultAssetFolder(const fs::path& in) {
  fs::path folder = fs::absolute(in).parent_path();
  if (folder.filename() == "scenes") return folder.parent_path();
  return folder;
}

}  // namespace

void RegisterToolLoaders(engine::Assets& assets) {
  engine::RegisterAudioLoaders(assets);
  engine::RegisterAnimationLoaders(assets);
  assets.SetLoader(".png", LoadSpriteSize);
  assets.SetLoader(".PNG", LoadSpriteSize);
}

std::vector<std::string> ConvertSceneFile(engine::Engine& engine, const fs::path& in, const std::string& objectPath,
                                          const fs::path& out) {
  std::vector<std::unique_ptr<engine::GameObject>> owned = engine::LoadSceneFile(engine, in);
  // Components removed by the conversion wait in the engine's graveyard; free them while
  // their objects still live, whatever happens below.
  struct FreeRemoved {
    engine::Engine& engine;
    // Declared after `owned`, so it is destroyed before it, on a return and on a throw alike.
    ~FreeRemoved() { engine.CollectGarbage(); }
  } freeRemoved{engine};
  // Borrowed pointers to the objects as loaded; a top-level object that the conversion creates is
  // not added here and so is not written.
  std::vector<const engine::GameObject*> roots;
  for (auto& r : owned) roots.push_back(r.get());

  auto* target = const_cast<engine::GameObject*>(FindInRoots(roots, objectPath));
  if (!target) throw ConvertError(in.filename().string() + ": no object at \"" + objectPath + "\"");
  const engine::ClassInfo* info = engine::Registry::Get().Find("ChangeToUi");
  if (!info) throw ConvertError("ChangeToUi is not registered in this program");
  // A ChangeToUi already on the object is reused, with whatever the scene file set on it.
  engine::Component* converter = target->GetComponent(*info);
  if (!converter) converter = target->AddComponent(*info);
  // Through the registry, as a bound control or the driver would call it.
  engine::InvokeOp(*info->FindOp("CreateIt"), *converter, {});

  std::vector<std::string> warnings;
  WriteSceneFile(out, roots, warnings);
  return warnings;
}

int RunChangeToUi(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::vector<fs::path> assetFolders;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-h" || args[i] == "--help") {
      out << kUsage;
      return 0;
    }
    if (args[i] == "--assets") {
      // The next argument is taken as the folder whatever it looks like, so only the end of the
      // list is an error.
      if (i + 1 == args.size()) {
        err << "change_to_ui: --assets needs a folder\n" << kUsage;
        return 2;
      }
      assetFolders.emplace_back(args[++i]);
    } else if (args[i].starts_with("--")) {
      err << "change_to_ui: unknown option " << args[i] << "\n" << kUsage;
      return 2;
    } else {
      positional.push_back(args[i]);
    }
  }
  // Options may stand between the positionals: "a.json --assets art Menu b.json" still leaves the
  // three wanted here.
  if (positional.size() != 3) {
    err << kUsage;
    return 2;
  }
  const fs::path in = positional[0];
  const fs::path outFile = positional[2];
  // Folders given with --assets replace the default one rather than add to it.
  if (assetFolders.empty()) assetFolders.push_back(DefaultAssetFolder(in));

  try {
    // The engine gets a pointer to the log, so the log is declared first and outlives it.
    engine::Logger log;
    log.AddSink(std::make_shared<engine::TerminalSink>());
    engine::EngineOptions options;
    options.assetFolders = assetFolders;
    options.log = &log;
    options.seed = 0;
    engine::Engine engine(options);
    RegisterToolLoaders(engine.assets());
    // Warnings do not change the exit code; the run still ends with 0.
    for (const std::string& w : ConvertSceneFile(engine, in, positional[1], outFile)) err << "warning: " << w << "\n";
  } catch (const std::exception& e) {
    err << "change_to_ui: " << e.what() << "\n";
    return 1;
  }
  out << "converted \"" << positional[1] << "\" into " << outFile.string() << "\n";
  return 0;
}

}  // namespace authoring

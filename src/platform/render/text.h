#pragma once
// Text for the software renderer: DejaVu Sans (and DejaVu Sans Bold), found through
// fontconfig, rasterised by SDL2_ttf into coverage masks. A mask is kept for each text, size,
// weight, wrap width and alignment while it is in use, since labels rarely change.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Logger;

// The font file that fontconfig picks for a pattern such as "DejaVu Sans:bold"; empty when none.
std::string FindFontFile(const std::string& pattern);

class TextRenderer {
 public:
  explicit TextRenderer(Logger& log);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  struct Run {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // row 0 at the top
    uint64_t lastUsed = 0;
  };

  // The text broken into lines no wider than `wrapWidth` pixels (0: only at line breaks),
  // each line aligned 0 left, 1 centre, 2 right. Null for empty text or without a font.
  const Run* Layout(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);

  // Called once a frame: forgets runs that have not been drawn for a while.
  void EndFrame();
  size_t cachedRuns() const { return runs_.size(); }

 private:
  TTF_Font* Font(int pixelSize, bool bold);

  Logger& log_;
  bool ttfStarted_ = false;
  bool failed_ = false;  // no font: warned once, text is skipped
  std::string regularFile_, boldFile_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<std::string, Run> runs_;
  uint64_t frame_ = 0;
};

}  // namespace engine

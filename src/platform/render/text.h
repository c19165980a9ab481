#pragma once
// Text for the software renderer: DejaVu Sans (and DejaVu Sans Bold), found through
// fontconfig, rasterised by SDL2_ttf into coverage masks. A mask is kept for each text, size,
// weight, wrap width and alignment while it is in use, since labels rarely change.
//
// Lines are broken here, from each character's advance, and each line is rasterised on its
// own, so the work grows with the text's length and no more. Texts are cut to
// kMaxTextBytes and masks to kMaxMaskPixels a side: a text from outside the code cannot
// hold up a frame or exhaust memory.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Logger;

// The files fontconfig picks for DejaVu Sans and DejaVu Sans Bold; empty when none.
struct FontFiles {
  std::string regular, bold;
};
FontFiles FindFontFiles();

inline constexpr int kMaxMaskPixels = 4096;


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

  // The size a text takes when laid out as Layout would, without rasterising it.
  struct Extent {
    int width = 0, height = 0, lines = 0;
    bool wordsFit = true;  // no word had to be broken inside to fit the wrap width
  };
  Extent Measure(const std::string& text, int pixelSize, bool bold, int wrapWidth);

  // Best fit: the largest size from `pixelSize` down to `minPixelSize` at which the text,
  // wrapped at `wrapWidth`, fits `boxHeight` without breaking a word; `minPixelSize` when
  // none does (the text then wraps, and may overflow, at the smallest size).
  int FitSize(const std::string& text, int pixelSize, int minPixelSize, bool bold, int wrapWidth, int boxHeight);

  // Called once a frame: forgets runs that have not been drawn for a while.
  void EndFrame();
  size_t cachedRuns() const { return runs_.size(); }

 private:
  struct Line {
    size_t begin = 0, end = 0;  // bytes of the (cut) text
    int width = 0;
  };
  TTF_Font* Font(int pixelSize, bool bold);
  int Advance(TTF_Font* font, int pixelSize, bool bold, uint32_t codepoint);
  std::vector<Line> BreakLines(std::string_view text, TTF_Font* font, int pixelSize, bool bold, int wrapWidth,
                               bool* wordsFit);

  Logger& log_;
  bool ttfStarted_ = false;
  bool failed_ = false;  // no font: warned once, text is skipped
  std::string regularFile_, boldFile_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<std::pair<int, bool>, std::unordered_map<uint32_t, int>> advances_;  // per font
  std::map<std::string, Run> runs_;
  struct Fit {
    int size = 0;
    uint64_t lastUsed = 0;
  };
  std::map<std::string, Fit> fits_;
  uint64_t frame_ = 0;
};

}  // namespace engine

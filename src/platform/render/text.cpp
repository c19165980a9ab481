#include "platform/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <future>

#include "platform/engine/log.h"
#include "platform/ui/graphic.h"

namespace engine {

namespace {
constexpr uint64_t kKeepFrames = 120;  // a run not drawn for this long is dropped
// Applied before the cache keys are built, so requests for 500 and 400 pixels share one entry. It
// also bounds fonts_, whose entries stay open until the destructor.
constexpr int kMaxPixelSize = 400;
}  // namespace

namespace {

// The file fontconfig picks for `pattern` in `config`; empty when none.
std::string MatchFontFile(FcConfig* config, const char* pattern) {
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!wanted) return {};
  FcConfigSubstitute(config, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, wanted, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
    file = reinterpret_cast<const char*>(path);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(wanted);
  return file;
}

}  // namespace

FontFiles FindFontFiles() {
  // A configuration of our own, freed again, rather than fontconfig's process-wide one;
  // loading it is most of the work, so both faces are looked up in the one.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FontFiles files{MatchFontFile(config, "DejaVu Sans"), MatchFontFile(config, "DejaVu Sans:bold")};
  FcConfigDestroy(config);
  return files;
}

namespace {

// The faces are looked up once a process, on a thread of their own from the first text
// renderer on: the lookup reads fontconfig's whole configuration, milliseconds that would
// otherwise come before the first frame with text.
const std::shared_future<FontFiles>& FontFilesOfProcess() {
  static const std::shared_future<FontFiles> files = std::async(std::launch::async, FindFontFiles).share();
  return files;
}

}  // namespace

TextRenderer::TextRenderer(Logger& log) : log_(log) { FontFilesOfProcess(); }

TextRenderer::~TextRenderer() {
  // Fonts have to be closed while the library is still running, hence before TTF_Quit.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextRenderer::Font(int pixelSize, bool bold) {
  if (failed_) return nullptr;
  if (auto it = fonts_.find({pixelSize, bold}); it != fonts_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      failed_ = true;
      log_.Warning(std::string("text is not drawn: the font library did not start: ") + TTF_GetError());
      return nullptr;
    }
    ttfStarted_ = true;
    const FontFiles& files = FontFilesOfProcess().get();
    regularFile_ = files.regular;
    boldFile_ = files.bold;
    if (regularFile_.empty()) {
      failed_ = true;
      log_.Warning("text is not drawn: fontconfig finds no \"DejaVu Sans\"");
      return nullptr;
    }
  }
  const bool ownBoldFace = bold && !boldFile_.empty();
  TTF_Font* font = TTF_OpenFont((ownBoldFace ? boldFile_ : regularFile_).c_str(), pixelSize);
  if (!font) {
    failed_ = true;
    log_.Warning(std::string("text is not drawn: ") + TTF_GetError());
    return nullptr;
  }
  if (bold && !ownBoldFace) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[{pixelSize, bold}] = font;
  return font;
}

namespace {

// One character of UTF-8 at `pos`, which moves past it; a byte that starts no valid
// character counts as U+FFFD on its own.
uint32_t NextCodepoint(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  // The high bits of the first byte give the length; 0 marks a byte that cannot start a character,
  // such as a stray continuation byte.
  int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || pos + static_cast<size_t>(length) > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The shift leaves just the payload bits of the first byte. For C3 A9 the length is 2 and the
  // mask 0x1F, giving 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const unsigned char b = byte(pos + static_cast<size_t>(i));
    // Only one byte is skipped, so a line break right after a truncated character is still seen as
    // one.
    if ((b >> 6) != 0x2) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += static_cast<size_t>(length);
  return cp;
}

}  // namespace

int TextRenderer::Advance(TTF_Font* font, int pixelSize, bool bold, uint32_t codepoint) {
  auto& known = advances_[{pixelSize, bold}];
  if (auto it = known.find(codepoint); it != known.end()) return it->second;
  int advance = 0;
  // A failed lookup is cached as width 0, so such a character adds nothing to its line.
  if (TTF_GlyphMetrics32(font, codepoint, nullptr, nullptr, nullptr, nullptr, &advance) != 0) advance = 0;
  return known[codepoint] = advance;
}

// Greedy: a line takes words while they fit, breaks after its last space, and breaks inside
// a word only when the word alone is wider than the line. Each character is looked at once.
std::vector<TextRenderer::Line> TextRenderer::BreakLines(std::string_view text, TTF_Font* font, int pixelSize,
                                                         bool bold, int wrapWidth, bool* wordsFit) {
  const int limit = wrapWidth > 0 ? std::min(wrapWidth, kMaxMaskPixels) : kMaxMaskPixels;
  // As many lines as a mask of the greatest height can hold, and at least one; with a line skip of
  // 20 that is 4096 / 20 = 204.
  const int maxLines = std::max(1, kMaxMaskPixels / std::max(1, TTF_FontLineSkip(font)));
  std::vector<Line> lines;
  size_t lineStart = 0, lastSpace = std::string_view::npos;
  int width = 0, widthBeforeSpace = 0, widthThroughSpace = 0;
  bool clipped = false;  // the rest of this line lies beyond the widest mask
  size_t pos = 0;
  while (pos < text.size() && static_cast<int>(lines.size()) < maxLines) {
    const size_t at = pos;
    const uint32_t cp = NextCodepoint(text, pos);
    if (cp == '\n') {
      if (!clipped) lines.push_back({lineStart, at, width});  // a clipped line went in at its edge
      lineStart = pos;
      lastSpace = std::string_view::npos;
      width = 0;
      clipped = false;
      continue;
    }
    if (clipped) continue;
    const int advance = Advance(font, pixelSize, bold, cp);
    // A space past the edge hangs there: the break comes before the next word.
    if (width + advance > limit && at > lineStart && (cp != ' ' || wrapWidth <= 0)) {
      // With a limit of 50 and characters 10 wide, "ab cdef" overflows at 'e': the line "ab" is
      // stored with width 20, the next starts at 'c', and width becomes 50 - 30 = 20, the "cd"
      // already read.
      if (wrapWidth > 0 && lastSpace != std::string_view::npos) {
        lines.push_back({lineStart, lastSpace, widthBeforeSpace});
        lineStart = lastSpace + 1;
        width -= widthThroughSpace;
        lastSpace = std::string_view::npos;
      }
      // Tested again because the break at a space may have made enough room. Requiring at >
      // lineStart gives each line at least one character, even one wider than the limit.
      if (width + advance > limit && at > lineStart) {
        if (wrapWidth > 0) {
          if (wordsFit) *wordsFit = false;
          lines.push_back({lineStart, at, width});
          lineStart = at;
          width = 0;
        } else {
          clipped = true;  // no wrapping: what lies past the widest mask is not drawn
          lines.push_back({lineStart, at, width});
          continue;
        }
      }
    }
    if (cp == ' ') {
      lastSpace = at;
      widthBeforeSpace = width;
      widthThroughSpace = width + advance;
    }
    width += advance;
  }
  // Stores the last line, which has no break after it. A text ending in a line break thus gets an
  // empty line that counts towards its height.
  if (!clipped && static_cast<int>(lines.size()) < maxLines) {
    lines.push_back({lineStart, std::min(pos, text.size()), width});
  }
  return lines;
}

TextRenderer::Extent TextRenderer::Measure(const std::string& text, int pixelSize, bool bold, int wrapWidth) {
  Extent extent;
  if (text.empty() || pixelSize <= 0) return extent;
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return extent;
  const std::vector<Line> lines = BreakLines(BoundedText(text), font, pixelSize, bold, std::max(0, wrapWidth), &extent.wordsFit);
  extent.lines = static_cast<int>(lines.size());
  for (const Line& line : lines) extent.width = std::max(extent.width, line.width);
  // The last line takes the full font height and those above it one skip each: three lines with
  // skip 20 and height 22 make 2 * 20 + 22 = 62.
  if (!lines.empty()) extent.height = (extent.lines - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
  return extent;
}

int TextRenderer::FitSize(const std::string& text, int pixelSize, int minPixelSize, bool bold, int wrapWidth,
                          int boxHeight) {
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  // The inner max keeps the upper bound from falling below 1, which std::clamp requires.
  minPixelSize = std::clamp(minPixelSize, 1, std::max(1, pixelSize));
  if (text.empty() || minPixelSize >= pixelSize) return pixelSize;
  // The text goes last and the numbers are separated, so different inputs cannot run together into
  // the same key.
  std::string key = std::to_string(pixelSize) + "/" + std::to_string(minPixelSize) + (bold ? "b" : "r") +
                    std::to_string(wrapWidth) + "/" + std::to_string(boxHeight) + "/";
  key.append(BoundedText(text));
  if (auto it = fits_.find(key); it != fits_.end()) {
    it->second.lastUsed = frame_;
    return it->second.size;
  }
  auto fits = [&](int size) {
    const Extent e = Measure(text, size, bold, wrapWidth);
    return e.wordsFit && e.height <= boxHeight && (wrapWidth <= 0 || e.width <= wrapWidth);
  };
  // Stands when no tried size fits; the minimum is returned whether or not it fits.
  int size = minPixelSize;
  if (fits(pixelSize)) {
    size = pixelSize;
  } else {
    // Fitting gets no easier as the size grows: search for the largest size that fits.
    int lo = minPixelSize, hi = pixelSize - 1;
    // From 10 to 39 with 26 the largest that fits, it tries 24 (fits), 32, 28, 26 (fits) and 27,
    // and ends with 26.
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      if (fits(mid)) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  fits_[key] = {size, frame_};
  return size;
}

const TextRenderer::Run* TextRenderer::Layout(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                              int align) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  wrapWidth = std::max(0, wrapWidth);
  // Keyed by the part that is drawn, so that a huge text costs no more per frame than its cut.
  const std::string_view bounded = BoundedText(text);
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + "/" +
                    std::to_string(align) + "/";
  key.append(bounded);
  if (auto it = runs_.find(key); it != runs_.end()) {
    it->second.lastUsed = frame_;
    // Points into a std::map, whose nodes stay put as others are added, so it holds until EndFrame
    // drops the run.
    return &it->second;
  }
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  // Reached only when the run is not cached, so a long text does not log again on frames that
  // reuse its mask.
  if (bounded.size() < text.size()) {
    log_.Warning("a text of " + std::to_string(text.size()) + " bytes is drawn only up to its first " +
                 std::to_string(bounded.size()));
  }
  const std::vector<Line> lines = BreakLines(bounded, font, pixelSize, bold, wrapWidth, nullptr);

  // Each line on its own surface, then all of them into one mask.
  struct Rendered {
    SDL_Surface* surface = nullptr;
    ~Rendered() {
      if (surface) SDL_FreeSurface(surface);
    }
  };
  // Sized once and never grown: a copied Rendered would free the same surface twice.
  std::vector<Rendered> rendered(lines.size());
  int width = 0;
  bool any = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line keeps a null surface but also its index, so the lines below it still move down
    // by one skip.
    if (lines[i].end <= lines[i].begin) continue;
    const std::string line(bounded.substr(lines[i].begin, lines[i].end - lines[i].begin));
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) continue;
    // The copy loop reads coverage from the top byte of each pixel, which holds alpha only in this
    // format.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = argb;
      if (!surface) continue;
    }
    rendered[i].surface = surface;
    width = std::max(width, std::min(surface->w, kMaxMaskPixels));
    any = true;
  }
  if (!any) return nullptr;  // text of nothing but line breaks and spaces, for one
  const int skip = TTF_FontLineSkip(font);
  Run run;
  run.width = width;
  run.height = std::min(kMaxMaskPixels, (static_cast<int>(lines.size()) - 1) * skip + TTF_FontHeight(font));
  run.alpha.assign(static_cast<size_t>(run.width) * static_cast<size_t>(run.height), 0);
  for (size_t i = 0; i < rendered.size(); ++i) {
    SDL_Surface* surface = rendered[i].surface;
    if (!surface) continue;
    const int w = std::min(surface->w, run.width);
    // Lines are aligned within the widest one, not the wrap width: a line of 60 in a mask of 100
    // starts at 20 when centred and 40 when right-aligned.
    const int left = align == 1 ? (run.width - w) / 2 : align == 2 ? run.width - w : 0;
    const int top = static_cast<int>(i) * skip;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h && top + y < run.height; ++y) {
      const auto* src = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      uint8_t* dst = run.alpha.data() + static_cast<size_t>(top + y) * static_cast<size_t>(run.width) + left;
      // Surfaces can be taller than the line skip, so neighbouring lines may share rows; taking
      // the larger value keeps the ink of both.
      for (int x = 0; x < w; ++x) dst[x] = std::max(dst[x], static_cast<uint8_t>(src[x] >> 24));
    }
    SDL_UnlockSurface(surface);
  }
  run.lastUsed = frame_;
  return &(runs_[key] = std::move(run));
}

void TextRenderer::EndFrame() {
  ++frame_;
  // Sweeping every 60th frame keeps the scan cheap, so entries can outlive kKeepFrames: one last
  // used at frame 10 survives the sweep at 120 and goes at 180.
  if (frame_ % 60 != 0) return;
  std::erase_if(runs_, [&](const auto& entry) { return entry.second.lastUsed + kKeepFrames < frame_; });
  std::erase_if(fits_, [&](const auto& entry) { return entry.second.lastUsed + kKeepFrames < frame_; });
}

}  // namespace engine

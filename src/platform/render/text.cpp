#include "platform/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "platform/engine/log.h"

namespace engine {

namespace {
constexpr uint64_t kKeepFrames = 120;  // a run not drawn for this long is dropped
constexpr int kMaxPixelSize = 400;
}  // namespace

std::string FindFontFile(const std::string& pattern) {
  // A configuration of our own, freed again, rather than fontconfig's process-wide one.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!wanted) {
    FcConfigDestroy(config);
    return {};
  }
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
  FcConfigDestroy(config);
  return file;
}

TextRenderer::TextRenderer(Logger& log) : log_(log) {}

TextRenderer::~TextRenderer() {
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
    regularFile_ = FindFontFile("DejaVu Sans");
    boldFile_ = FindFontFile("DejaVu Sans:bold");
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

const TextRenderer::Run* TextRenderer::Layout(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                              int align) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  wrapWidth = std::max(0, wrapWidth);
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + "/" +
                    std::to_string(align) + "/" + text;
  if (auto it = runs_.find(key); it != runs_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(wrapWidth));
  if (!surface) return nullptr;  // text of nothing but line breaks, for one
  Run run;
  run.width = surface->w;
  run.height = surface->h;
  run.alpha.resize(static_cast<size_t>(run.width) * static_cast<size_t>(run.height));
  SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb) {
    SDL_LockSurface(argb);
    for (int y = 0; y < run.height; ++y) {
      const auto* src = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      uint8_t* dst = run.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(run.width);
      for (int x = 0; x < run.width; ++x) dst[x] = static_cast<uint8_t>(src[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    if (argb != surface) SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(surface);
  run.lastUsed = frame_;
  return &(runs_[key] = std::move(run));
}

void TextRenderer::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  std::erase_if(runs_, [&](const auto& entry) { return entry.second.lastUsed + kKeepFrames < frame_; });
}

}  // namespace engine

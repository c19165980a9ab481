#pragma once
// Every key the game stores, spelled exactly as the saved data has always spelled them
// (typos and odd casing included: changing one would lose that setting on every install),
// and the defaults every read uses.

#include <array>
#include <string_view>

namespace prefs {

// Integer keys. Flags hold 0 or 1.
inline constexpr std::string_view kFirstTimeInGame = "FirstTimeInGame";
inline constexpr std::string_view kSound = "Sound";  // 1 = muted (inverted against Vibration and Light)
inline constexpr std::string_view kVibration = "Vibration";
inline constexpr std::string_view kLight = "Light";
inline constexpr std::string_view kPermisionForFirstTime = "PermisionForFirstTime";
inline constexpr std::string_view kShocker = "Shocker";
inline constexpr std::string_view kSkin = "Skin";
inline constexpr std::string_view kRegularOrSkinGun = "RegularOrSkinGun";
inline constexpr std::string_view kHasEnteredGame = "hasEnteredGame";
inline constexpr std::string_view kHasEnteredGameSkin = "hasEnteredGameSkin";
inline constexpr std::string_view kIN = "IN";
inline constexpr std::string_view kFirstTimePanel = "FirstTimePanel";
inline constexpr std::string_view kLatter = "Latter";
inline constexpr std::string_view kNO = "NO";
inline constexpr std::string_view kLanguageNumber = "LanguageNumber";
inline constexpr std::string_view kIsSelectLang = "IsSelectLang";
// Prefix of the per model, part and skin family; build the keys with WhichSelectedKey.
inline constexpr std::string_view kWhichSelectedPrefix = "whichSelected";

// Text keys.
inline constexpr std::string_view kLanguage = "Language";
inline constexpr std::string_view kShuffledIndices = "shuffledIndices";
inline constexpr std::string_view kShuffledIndicesSkin = "shuffledIndicesSkin";
inline constexpr std::string_view kUnlockedShockerString = "UnlockedShockerString";
inline constexpr std::string_view kUnlockedShockerStringSKIN = "UnlockedShockerStringSKIN";

// Defaults: every integer reads 0 and every text "" when absent, except Language.
inline constexpr int kIntDefault = 0;
inline constexpr std::string_view kTextDefault = "";
inline constexpr std::string_view kLanguageDefault = "en";

// For tools that list or check the whole store (the family of whichSelected keys aside).
inline constexpr std::array kIntKeys = {
    kFirstTimeInGame, kSound,           kVibration,          kLight,        kPermisionForFirstTime,
    kShocker,         kSkin,            kRegularOrSkinGun,   kHasEnteredGame, kHasEnteredGameSkin,
    kIN,              kFirstTimePanel,  kLatter,             kNO,           kLanguageNumber,
    kIsSelectLang,
};
inline constexpr std::array kTextKeys = {
    kLanguage, kShuffledIndices, kShuffledIndicesSkin, kUnlockedShockerString, kUnlockedShockerStringSKIN,
};

}  // namespace prefs

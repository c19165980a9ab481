// The native placements share their panel's fields through one registered base: every
// placement class finds them by the names the scenes use, and the base is never made.

#include <gtest/gtest.h>

#include "ads/native_placement.h"
#include "platform/engine/registry.h"

namespace {

TEST(NativePlacement, EveryPlacementFindsThePanelFieldsAndTheBaseIsNeverMade) {
  const char* placements[] = {"Admob", "AdmobBANER", "Admob1", "Admob2", "Admob3",
                              "NativeInterstitial", "OnExit", "OpenUpAd", "Rewarded"};
  const char* fields[] = {"nativeLoaded", "adNativePanel", "adSecondImage", "adChoices",
                          "adHeadline", "adCallToActionTextInButton", "adAdvertiser", "adMainImage"};
  for (const char* name : placements) {
    const engine::ClassInfo* info = engine::Registry::Get().Find(name);
    ASSERT_NE(info, nullptr) << name;
    ASSERT_NE(info->base(), nullptr) << name;
    EXPECT_EQ(info->base()->name, "NativePlacement") << name;
    EXPECT_TRUE(info->create) << name;
    for (const char* field : fields) EXPECT_NE(info->FindField(field), nullptr) << name << "." << field;
  }
  const engine::ClassInfo* base = engine::Registry::Get().Find("NativePlacement");
  ASSERT_NE(base, nullptr);
  EXPECT_FALSE(base->create);
}

}  // namespace

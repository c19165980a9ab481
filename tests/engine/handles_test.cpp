// Weak handles to objects and components, and the static instance slots built on them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Handles : public EngineTest {};

// Checks each way a handle can show that its target is gone: it tests false, get() gives null, it
// equals nullptr, and both -> and * throw. IsAlive is never reached, because -> throws first. As a
// template it holds object and component handles to the same rules.
template <class T>
void ExpectDead(const engine::Ref<T>& ref) {
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_THROW((void)ref->IsAlive(), engine::MissingObject);
  EXPECT_THROW((void)*ref, engine::MissingObject);
}

TEST_F(Handles, DestroyedObjectAndComponentTestFalseAndThrowOnUse) {
  JournalProbe& p = AddProbe("Thing");
  engine::Ref<engine::GameObject> object(p.gameObject());
  engine::Ref<JournalProbe> component(p);
  ASSERT_TRUE(object);
  ASSERT_TRUE(component);
  EXPECT_EQ(component->name(), "Thing");

  eng().Destroy(p.gameObject());  // outside a frame: gone at once for every handle
  ExpectDead(object);
  ExpectDead(component);
  // IsSet stays true after the target's death, which tells a handle whose target died from one
  // that never had any.
  EXPECT_TRUE(object.IsSet());
}

TEST_F(Handles, HandleThatWasNeverSetSaysSo) {
  engine::Ref<engine::GameObject> empty;
  EXPECT_FALSE(empty.IsSet());
  // Catches by hand because EXPECT_THROW would not let the message be checked.
  try {
    (void)empty->name();
    FAIL() << "expected MissingObject";
  } catch (const engine::MissingObject& e) {
    EXPECT_THAT(e.what(), HasSubstr("not set"));
  }
}

TEST_F(Handles, DestroyingOneComponentLeavesItsObjectAndSiblings) {
  engine::GameObject& o = eng().CreateObject("Pair");
  engine::Ref<JournalProbe> first(o.AddComponent<JournalProbe>());
  // A DerivedProbe is also a JournalProbe, so once the first component is dead, the lookup by base
  // class below must find this one.
  engine::Ref<DerivedProbe> second(o.AddComponent<DerivedProbe>());

  eng().Destroy(*first);
  ExpectDead(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(o.GetComponent<JournalProbe>(), second.get()) << "the dead one is not found any more";
  EXPECT_TRUE(o.IsAlive());
}

TEST_F(Handles, DestroyingParentKillsHandlesBelowIt) {
  JournalProbe& top = AddProbe("Top");
  JournalProbe& mid = AddProbe("Mid", &top.gameObject());
  JournalProbe& leaf = AddProbe("Leaf", &mid.gameObject());
  // Handles to both the objects and their components, one and two levels below the object that
  // will be destroyed.
  engine::Ref<engine::GameObject> midObject(mid.gameObject()), leafObject(leaf.gameObject());
  engine::Ref<JournalProbe> midProbe(mid), leafProbe(leaf);
  JournalProbe& bystander = AddProbe("Bystander");
  engine::Ref<JournalProbe> bystanderProbe(bystander);

  Frames(1);
  // Only the top is destroyed, and the handles below must die at once, before another frame runs.
  eng().Destroy(top.gameObject());
  ExpectDead(midObject);
  ExpectDead(leafObject);
  ExpectDead(midProbe);
  ExpectDead(leafProbe);
  EXPECT_TRUE(bystanderProbe);
  EXPECT_EQ(eng().FindPath("Top/Mid/Leaf"), nullptr);
  Frames(1);  // frees the tree; nothing may touch it
  EXPECT_TRUE(bystanderProbe);
}

TEST_F(Handles, DeadHandlesCompareEqualLiveOnesByIdentity) {
  engine::Ref<JournalProbe> a(AddProbe("A")), b(AddProbe("B"));
  engine::Ref<JournalProbe> a2 = a;
  // A handle converts to its base class and still compares equal to the original, since both lead
  // to the same component.
  engine::Ref<engine::Component> aBase = a;
  EXPECT_TRUE(a == a2);
  EXPECT_TRUE(aBase == a);
  EXPECT_FALSE(a == b);
  EXPECT_EQ(aBase.As<JournalProbe>().get(), a.get());
  // Casting to a class the component does not have gives a handle that tests false, not an
  // exception.
  EXPECT_FALSE(aBase.As<DerivedProbe>());

  // Destroys the two components, not their objects. The handles differed while alive and now
  // compare equal, also to one that was never set.
  eng().Destroy(*a);
  eng().Destroy(*b);
  EXPECT_TRUE(a == b) << "every dead handle equals every other";
  EXPECT_TRUE(a == engine::Ref<JournalProbe>());
}

// Memory of a destroyed object stays until the end of the frame, so a component that ends
// its own object may go on using its fields in the same call (the sanitizer build proves it).
TEST_F(Handles, ComponentThatDestroysItselfKeepsItsMemoryForTheRestOfTheCall) {
  JournalProbe& doomed = AddProbe("Doomed");
  doomed.label = std::string(64, 'x');  // on the heap, so a freed string would show
  // Probes update in the order they were added, so this one and "After" also show that the frame
  // carries on past each removal.
  JournalProbe& self = AddProbe("SelfRemover");
  self.label = "still readable";
  AddProbe("After");
  engine::Ref<JournalProbe> doomedRef(doomed), selfRef(self);

  Hooks()["Doomed.Update"] = [](JournalProbe& p) {
    p.engine().Destroy(p.gameObject());
    // IsAlive must already answer false inside the call that asked for the destruction, although
    // the memory remains. The frame number 0 is a filler, as only the order of lines is checked.
    Note(0, p.IsAlive() ? "alive" : "dead");
    // Reads a heap string, a plain field and the owning object, giving "xxx 0 Doomed", so all
    // three must still be intact.
    Note(0, p.label.substr(0, 3) + " " + std::to_string(p.count) + " " + p.gameObject().name());
  };
  Hooks()["SelfRemover.Update"] = [](JournalProbe& p) {
    // Removes the component alone, whereas the hook above removes the whole object.
    p.engine().Destroy(p);
    Note(0, p.label);
  };
  Frames(1);

  // "alive" is among the fragments so that a wrong answer from IsAlive would show up as an extra
  // line.
  EXPECT_THAT(JournalOf({"dead", "alive", "0 Doomed", "readable", ".Update"}),
              ElementsAre("Doomed.Update", "dead", "xxx 0 Doomed", "SelfRemover.Update", "still readable",
                          "After.Update"));
  ExpectDead(doomedRef);
  ExpectDead(selfRef);
  // After two more frames each Update line still stands once: neither probe is called again.
  Frames(2);
  EXPECT_THAT(JournalOf({"Doomed.Update", "SelfRemover.Update"}), ElementsAre("Doomed.Update", "SelfRemover.Update"));
}

TEST_F(Handles, UsingADeadHandleInsideACallbackIsCaughtAndLogged) {
  JournalProbe& user = AddProbe("User");
  JournalProbe& gone = AddProbe("Gone");
  user.peer = engine::Ref<JournalProbe>(gone);
  // The peer handle is left pointing at a dead object before the first frame begins.
  eng().Destroy(gone.gameObject());
  AddProbe("Next");
  // The arrow throws before Ping is entered, so no Ping line is written. The engine catches the
  // exception, logs it with the callback and object name, and goes on to "Next".
  Hooks()["User.Update"] = [](JournalProbe& p) { p.peer->Ping(); };
  Frames(1);

  EXPECT_THAT(JournalOf({".Update", ".Ping"}), ElementsAre("User.Update", "Next.Update"));
  std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("JournalProbe.Update on \"User\""));
  EXPECT_THAT(errors[0], HasSubstr("destroyed"));
}

// ---------------------------------------------------------------- static instance slots

class InstanceSlots : public EngineTest {};

// Both probes come from one scene and awake in turn. The journal shows the outcome without a frame
// being run, since LoadSceneNow loads at once.
TEST_F(InstanceSlots, FirstClaimsLaterOnesNeverReplaceALiveHolder) {
  eng().LoadSceneNow("SlotFirst");
  EXPECT_THAT(Journal(), ElementsAre("SlotA.claimed", "SlotB.refused"));
  ASSERT_TRUE(SlotProbe::instance);
  EXPECT_EQ(SlotProbe::instance->serial, 1);

  // The registry reaches the same holder through the class's slot.
  const engine::ClassInfo* info = engine::Registry::Get().Find("SlotProbe");
  ASSERT_NE(info, nullptr);
  // The registry's slot is a callable that returns a handle, so it is tested before it is called.
  ASSERT_TRUE(info->instanceSlot);
  EXPECT_EQ(info->instanceSlot().get(), SlotProbe::instance.get());

  // A holder claiming again keeps it; another live candidate does not take it.
  auto* b = eng().FindPath("SlotB")->GetComponent<SlotProbe>();
  EXPECT_TRUE(engine::ClaimSlot(SlotProbe::instance, *SlotProbe::instance));
  // A refused claim must also leave the slot as it was, which the serial check below confirms.
  EXPECT_FALSE(engine::ClaimSlot(SlotProbe::instance, *b));
  EXPECT_EQ(SlotProbe::instance->serial, 1);
}

TEST_F(InstanceSlots, DeadHolderLeavesTheSlotToTheNextClaimant) {
  eng().LoadSceneNow("SlotFirst");
  // Nothing clears the slot by hand: the handle is weak, so it tests false as soon as its holder
  // dies.
  eng().Destroy(*eng().FindPath("SlotA"));
  EXPECT_FALSE(SlotProbe::instance);

  ClearJournal();
  // Awake runs inside AddComponent, so the slot is already claimed when the serial is set.
  eng().CreateObject("SlotD").AddComponent<SlotProbe>()->serial = 4;
  EXPECT_THAT(Journal(), ElementsAre("SlotD.claimed"));
  EXPECT_EQ(SlotProbe::instance.get(), eng().FindPath("SlotD")->GetComponent<SlotProbe>());
}

TEST_F(InstanceSlots, SceneChangeHandsTheSlotToTheNewScene) {
  eng().LoadSceneNow("SlotFirst");
  ClearJournal();
  // Only asks for the change, which takes place during the next frame. By the time SlotC awakes
  // the old holder must be dead, or SlotC would be refused.
  eng().scenes().LoadScene("SlotSecond");
  EXPECT_EQ(SlotProbe::instance->serial, 1) << "the old holder keeps it until the change";
  Frames(1);
  EXPECT_THAT(Journal(), ElementsAre("SlotC.claimed"));
  EXPECT_EQ(SlotProbe::instance->serial, 3);
}

TEST_F(InstanceSlots, PersistentHolderIsKeptAcrossSceneChanges) {
  eng().LoadSceneNow("SlotFirst");
  // Takes SlotA out of the scene change, so it is still alive when SlotC awakes and keeps the
  // slot. Serial 1 is SlotA's; SlotC would show 3.
  eng().DontDestroyOnLoad(*eng().FindPath("SlotA"));
  ClearJournal();
  eng().scenes().LoadScene("SlotSecond");
  Frames(1);
  EXPECT_THAT(Journal(), ElementsAre("SlotC.refused"));
  EXPECT_EQ(SlotProbe::instance->serial, 1);
}

}  // namespace
}  // namespace enginetest

// The class registry: fields and operations by name, base classes, and copies of objects.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture has the same name as the engine's registry class, so the tests write
// `engine::Registry` in full when they mean the latter.
class Registry : public EngineTest {
 protected:
  const engine::ClassInfo& Info(const char* name) {
    const engine::ClassInfo* info = engine::Registry::Get().Find(name);
    // Turns a missing registration into an exception that names the class, instead of a null
    // reference being used later.
    if (!info) throw std::runtime_error(std::string("not registered: ") + name);
    return *info;
  }
};

TEST_F(Registry, ClassesAreFoundByNameAndByType) {
  JournalProbe& p = AddProbe("P");
  const engine::ClassInfo& info = Info("JournalProbe");
  // Addresses are compared: the lookups by name and by type must lead to the same `ClassInfo`
  // object, not to two equal ones.
  EXPECT_EQ(engine::Registry::Get().Find(std::type_index(typeid(JournalProbe))), &info);
  EXPECT_EQ(p.classInfo(), &info);
  EXPECT_EQ(p.className(), "JournalProbe");
  EXPECT_EQ(engine::Registry::Get().Find("NoSuchProbe"), nullptr);

  // A class made from its registration alone, as the scene loader does.
  engine::Component* made = eng().CreateObject("Made").AddComponent(Info("DerivedProbe"));
  // `AddComponent` with a `ClassInfo` returns the base type, so the cast is what proves that the
  // object made is a `DerivedProbe`.
  EXPECT_NE(dynamic_cast<DerivedProbe*>(made), nullptr);
  EXPECT_EQ(made->className(), "DerivedProbe");
}

TEST_F(Registry, FieldsAreReadAndWrittenByName) {
  JournalProbe& p = AddProbe("P");
  engine::GameObject& other = eng().CreateObject("Other");
  const engine::ClassInfo& info = Info("JournalProbe");

  p.count = 3;
  EXPECT_EQ(engine::ValueToInt(info.FindField("count")->get(p)), 3);
  info.FindField("count")->set(p, 7);
  info.FindField("speed")->set(p, 2);  // an integer goes where a number is wanted
  info.FindField("flag")->set(p, true);
  info.FindField("label")->set(p, "named");
  // Two numbers are enough for a vector and leave z at 0. A list of one number is refused in the
  // next test.
  info.FindField("offset")->set(p, engine::ValueList{1, 2});
  info.FindField("target")->set(p, engine::Ref<engine::Object>(other));
  EXPECT_EQ(p.count, 7);
  EXPECT_EQ(p.speed, 2.0f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "named");
  EXPECT_EQ(p.offset, (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(p.target.get(), &other);
  // The value holds a reference to the general `Object` type, though the field takes game objects.
  // `TryGet` has to ask for that stored type.
  EXPECT_EQ(info.FindField("target")->get(p).TryGet<engine::Ref<engine::Object>>()->get(), &other);
  EXPECT_EQ(info.FindField("colour"), nullptr);
}

TEST_F(Registry, FieldOfTheWrongKindIsRefusedAndKeepsItsValue) {
  JournalProbe& p = AddProbe("P");
  JournalProbe& other = AddProbe("Other");
  // Three fields get values other than 0, false and empty, so that a refused write which reset its
  // field would be noticed.
  p.count = 5;
  p.flag = true;
  p.label = "kept";
  const engine::ClassInfo& info = Info("JournalProbe");
  struct Case {
    const char* field;
    engine::Value value;
  };
  // Conversions are narrow: 1 is not taken for true, 3 is not turned into text, and 2.5 is not
  // rounded to an integer. References are checked against the kind of thing the field points to.
  const Case cases[] = {
      {"count", "five"},
      {"count", 2.5},
      {"flag", 1},
      {"label", 3},
      {"offset", engine::ValueList{1}},
      {"target", engine::Ref<engine::Object>(other)},               // a component where an object goes
      {"peer", engine::Ref<engine::Object>(other.gameObject())},    // an object where a component goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_THROW(info.FindField(c.field)->set(p, c.value), engine::TypeError);
  }
  EXPECT_EQ(p.count, 5);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "kept");
  EXPECT_FALSE(p.target.IsSet());
  EXPECT_FALSE(p.peer.IsSet());
}

TEST_F(Registry, OperationsTakeTheirArgumentByKind) {
  JournalProbe& p = AddProbe("P");
  const engine::ClassInfo& info = Info("JournalProbe");
  // The name must be a registered operation, because the result of `FindOp` is dereferenced
  // without a check.
  auto invoke = [&](const char* op, const engine::Value& arg) { return engine::InvokeOp(*info.FindOp(op), p, arg); };

  invoke("SetCount", 4);
  EXPECT_EQ(p.count, 4);
  invoke("SetCount", 6.0);  // a whole number is an integer
  EXPECT_EQ(p.count, 6);
  invoke("SetFlag", true);
  EXPECT_TRUE(p.flag);
  // 0.25 has an exact form in both double and float, so it can be compared for equality after the
  // conversion.
  invoke("SetSpeed", 0.25);
  EXPECT_EQ(p.speed, 0.25f);
  invoke("SetSpeed", 3);
  EXPECT_EQ(p.speed, 3.0f);
  invoke("SetLabel", "hi");
  EXPECT_EQ(p.label, "hi");
  ClearJournal();
  invoke("Ping", {});
  EXPECT_THAT(Journal(), ElementsAre("P.Ping"));
  // The empty value stands for no argument. `count` was last set to 6, so the answer is 12.
  EXPECT_EQ(engine::ValueToInt(invoke("Doubled", {})), 12);

  EXPECT_EQ(info.FindOp("SetCount")->arg, engine::OpInfo::Arg::Int);
  EXPECT_EQ(info.FindOp("SetLabel")->arg, engine::OpInfo::Arg::Text);
  EXPECT_TRUE(info.FindOp("Doubled")->returnsValue);
  EXPECT_EQ(info.FindOp("Nothing"), nullptr);
}

TEST_F(Registry, OperationWithTheWrongArgumentThrowsTypeErrorAndDoesNothing) {
  JournalProbe& p = AddProbe("P");
  p.count = 1;
  const engine::ClassInfo& info = Info("JournalProbe");
  struct Case {
    const char* op;
    engine::Value arg;
  };
  // The empty value is refused where an argument is needed, and `Ping` refuses an argument because
  // it takes none. The empty journal at the end shows that `Ping` did not run before its check.
  const Case cases[] = {
      {"SetCount", "five"}, {"SetCount", 2.5}, {"SetCount", {}},  {"SetFlag", 1},
      {"SetSpeed", "fast"}, {"SetLabel", 3},   {"SetLabel", true}, {"Ping", true},
  };
  ClearJournal();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    EXPECT_THROW(engine::InvokeOp(*info.FindOp(c.op), p, c.arg), engine::TypeError);
  }
  EXPECT_EQ(p.count, 1);
  EXPECT_FALSE(p.flag);
  EXPECT_THAT(Journal(), IsEmpty());
}

TEST_F(Registry, DerivedClassSeesItsBasesFieldsAndOperations) {
  const engine::ClassInfo& derived = Info("DerivedProbe");
  const engine::ClassInfo& base = Info("JournalProbe");
  EXPECT_EQ(derived.base(), &base);
  EXPECT_TRUE(derived.IsA(base));
  EXPECT_FALSE(base.IsA(derived));
  ASSERT_NE(derived.FindField("count"), nullptr);
  ASSERT_NE(derived.FindField("extra"), nullptr);
  // Lookup goes from a class to its base and not the other way, so the base knows nothing of the
  // derived field.
  EXPECT_EQ(base.FindField("extra"), nullptr);

  auto* d = eng().CreateObject("D").AddComponent<DerivedProbe>();
  // The operation is registered on the base, but is found through the derived class and called on
  // a derived object.
  engine::InvokeOp(*derived.FindOp("SetCount"), *d, 8);
  EXPECT_EQ(d->count, 8);
}

// ---------------------------------------------------------------- copies

class Copies : public Registry {
 protected:
  // Enemy (probe) with a child Eye (derived probe); their fields point inside the tree and out.
  void SetUp() override {
    Registry::SetUp();
    world_ = &eng().CreateObject("World");
    enemy_ = &eng().CreateObject("Enemy");
    enemy_->transform().SetLocalPosition({5, 6, 0});
    eye_ = &eng().CreateObject("Eye", enemy_);
    root_ = enemy_->AddComponent<JournalProbe>();
    eyeProbe_ = eye_->AddComponent<DerivedProbe>();
    root_->count = 3;
    root_->label = "template";
    root_->offset = {1, 2, 3};
    root_->target = eye_;
    root_->peer = engine::Ref<JournalProbe>(eyeProbe_);
    root_->targets = {enemy_, world_};
    eyeProbe_->count = 9;
    eyeProbe_->extra = 4;
    eyeProbe_->peer = engine::Ref<JournalProbe>(root_);
    ClearJournal();
  }

  engine::GameObject* world_ = nullptr;
  engine::GameObject* enemy_ = nullptr;
  engine::GameObject* eye_ = nullptr;
  JournalProbe* root_ = nullptr;
  DerivedProbe* eyeProbe_ = nullptr;
};

TEST_F(Copies, InstantiateCopiesFieldsAndRemapsInternalReferences) {
  Hooks()["Enemy(Clone).Awake"] = [](JournalProbe& p) {
    // Noted during Awake, so the text shows which fields were filled in at that moment. The hook's
    // key has "(Clone)" in it, which means the copy must have its new name by then too.
    Note(0, "awake with count " + std::to_string(p.count) + (p.target ? " and a target" : ""));
  };
  // Copies the whole tree. Only the top object gets "(Clone)" added to its name; the child is
  // still found as Eye.
  engine::GameObject& clone = eng().Instantiate(*enemy_);

  EXPECT_EQ(clone.name(), "Enemy(Clone)");
  EXPECT_EQ(clone.transform().localPosition(), (engine::Vec3{5, 6, 0}));
  engine::GameObject* cloneEye = clone.FindChild("Eye");
  ASSERT_NE(cloneEye, nullptr);
  auto* p = clone.GetComponent<JournalProbe>();
  auto* eye = cloneEye->GetComponent<DerivedProbe>();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(eye, nullptr);
  ASSERT_NE(p, root_);

  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->label, "template");
  EXPECT_EQ(p->offset, (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(p->target.get(), cloneEye) << "points at the copy's child, not the template's";
  EXPECT_EQ(p->peer.get(), eye);
  ASSERT_EQ(p->targets.size(), 2u);
  // The list held the template itself as its first element, so the top of the copied tree is
  // remapped just as its children are.
  EXPECT_EQ(p->targets[0].get(), &clone);
  EXPECT_EQ(p->targets[1].get(), world_) << "references out of the tree stay as they are";
  EXPECT_EQ(eye->count, 9) << "base fields are copied too";
  EXPECT_EQ(eye->extra, 4);
  EXPECT_EQ(eye->peer.get(), p);

  // The template is untouched.
  EXPECT_EQ(root_->target.get(), eye_);
  EXPECT_EQ(eyeProbe_->peer.get(), root_);
  // Fields are in place before the copy wakes.
  EXPECT_THAT(JournalOf({"awake with", ".Awake"}),
              ElementsAre("Enemy(Clone).Awake", "awake with count 3 and a target", "Eye.Awake"));
}

TEST_F(Copies, InstantiateUnderAParentAndOfAnInactiveTemplate) {
  engine::GameObject& under = eng().Instantiate(*enemy_, world_);
  EXPECT_EQ(under.Path(), "World/Enemy(Clone)");

  enemy_->SetActive(false);
  // Hiding the template wrote OnDisable lines, which would spoil the check that the copy stays
  // silent.
  ClearJournal();
  engine::GameObject& sleeping = eng().Instantiate(*enemy_);
  EXPECT_FALSE(sleeping.activeSelf());
  EXPECT_THAT(Journal(), IsEmpty()) << "an inactive copy does not wake";
  // The copy's callbacks were put off and not dropped: its first showing wakes it, parent before
  // child, like any object that was loaded hidden.
  sleeping.SetActive(true);
  EXPECT_THAT(JournalOf({".Awake"}), ElementsAre("Enemy(Clone).Awake", "Eye.Awake"));
}

}  // namespace
}  // namespace enginetest

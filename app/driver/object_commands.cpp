// Driver commands that reach into the running game: operations, fields and objects.

#include <functional>
#include <map>

#include "driver/command_support.h"
#include "driver/commands.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/canvas.h"

namespace driver {

void AddObjectCommands(Driver& d) {
  d.AddCommand("call", [&d](Command& c) {
    if (c.args.empty()) throw CommandError("call needs CLASS.OPERATION");
    const std::string& text = c.args[0].text;
    Target t = SplitTarget(text);
    if (t.parts.size() != 1) throw CommandError("call takes CLASS.OPERATION");
    engine::Component& target = d.ResolveClass(t.className);
    const engine::OpInfo* op = target.classInfo()->FindOp(t.parts[0]);
    if (!op) throw CommandError(t.className + " has no operation \"" + t.parts[0] + "\"");
    const bool several = op->arg == engine::OpInfo::Arg::List;
    if (!several && c.args.size() > 2) throw CommandError(text + " takes one argument at most");
    engine::Value arg;
    try {
      if (several) {
        // Each argument is made fit for its parameter, as a field would be (paths, asset names).
        if (c.args.size() - 1 != op->argTypes.size()) {
          throw CommandError(text + " takes " + std::to_string(op->argTypes.size()) + " arguments");
        }
        engine::ValueList list;
        for (size_t i = 1; i < c.args.size(); ++i) list.push_back(ConvertForField(d.engine(), ParseLiteral(c.args[i]), op->argTypes[i - 1]));
        arg = list;
      } else if (c.args.size() > 1) {
        arg = ParseLiteral(c.args[1]);
      }
    } catch (const CommandError&) {
      throw;
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
    try {
      engine::Value result = engine::InvokeOp(*op, target, arg);
      Json out{{"call", text}, {"ok", true}};
      if (op->returnsValue) out["value"] = ToJson(result);
      c.Print(out);
    } catch (const std::exception& e) {
      c.Print(Json{{"call", text}, {"ok", false}, {"error", e.what()}});
      c.Failed();
    }
  });

  d.AddCommand("get", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    engine::LayoutCanvases(d.engine());  // interface positions as the next frame draws them
    const std::string& text = c.args[0].text;
    Target t = SplitTarget(text);
    // A static field (a process-wide flag) reads the same whether or not a component of its
    // class is live in the scene shown now.
    const engine::ClassInfo* info = engine::Registry::Get().Find(t.className);
    const engine::FieldInfo* field = info && !t.parts.empty() ? info->FindField(t.parts[0]) : nullptr;
    if (field && field->isStatic && t.parts.size() == 1) {
      struct Anyone : engine::Component {} anyone;
      c.Print(Json{{"get", text}, {"value", ToJson(field->get(anyone))}});
      return;
    }
    engine::Component& target = d.ResolveClass(t.className);
    engine::Value value;
    try {
      value = NavigatePath(engine::Ref<engine::Object>(&target), t.parts, t.parts.size());
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
    c.Print(Json{{"get", text}, {"value", ToJson(value)}});
  });

  d.AddCommand("set", [&d](Command& c) {
    c.ExpectArgs(2, 2);
    const std::string& text = c.args[0].text;
    Target t = SplitTarget(text);
    // A static field is written as `get` reads it: with or without a live component of its class.
    const engine::ClassInfo* info = engine::Registry::Get().Find(t.className);
    const engine::FieldInfo* field = info && !t.parts.empty() ? info->FindField(t.parts[0]) : nullptr;
    if (field && field->isStatic && t.parts.size() == 1) {
      if (!field->set) throw CommandError(text + " cannot be written");
      struct Anyone : engine::Component {} anyone;
      try {
        field->set(anyone, ConvertForField(d.engine(), ParseLiteral(c.args[1]), field->type));
      } catch (const std::exception& e) {
        throw CommandError(e.what());
      }
      c.Print(Json{{"set", text}, {"ok", true}});
      return;
    }
    engine::Component& target = d.ResolveClass(t.className);
    try {
      engine::Value literal = ParseLiteral(c.args[1]);
      engine::Value container = NavigatePath(engine::Ref<engine::Object>(&target), t.parts, t.parts.size() - 1);
      Assign(d.engine(), container, t.parts.back(), literal);
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
    c.Print(Json{{"set", text}, {"ok", true}});
  });

  d.AddCommand("obj", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    engine::LayoutCanvases(d.engine());  // interface positions as the next frame draws them
    const std::string& path = c.args[0].text;
    engine::GameObject* o = d.engine().FindPath(path);
    if (!o) throw CommandError("no object at \"" + path + "\"");
    Json components = Json::object();
    std::map<std::string, int> seen;
    for (auto& comp : o->components()) {
      std::string key = comp->className();
      int n = seen[key]++;
      if (n > 0) key += "[" + std::to_string(n) + "]";
      components[key] = ComponentFields(*comp);
    }
    c.Print(Json{{"path", o->Path()},
                 {"name", o->name()},
                 {"activeSelf", o->activeSelf()},
                 {"activeInHierarchy", o->activeInHierarchy()},
                 {"position", ToJson(o->transform().position())},
                 {"components", components}});
  });

  // The hierarchy below PATH (PATH included) or below the scene root, hidden objects too, in
  // hierarchy order.
  d.AddCommand("tree", [&d](Command& c) {
    c.ExpectArgs(0, 1);
    Json rows = Json::array();
    std::function<void(const engine::GameObject&)> add = [&](const engine::GameObject& o) {
      Json classes = Json::array();
      for (const auto& comp : o.components()) classes.push_back(comp->className());
      rows.push_back(Json{{"path", o.Path()}, {"activeSelf", o.activeSelf()}, {"components", classes}});
      for (const auto& child : o.children()) add(*child);
    };
    if (c.args.empty()) {
      for (const auto& root : d.engine().roots()) add(*root);
    } else {
      const engine::GameObject* o = d.engine().FindPath(c.args[0].text);
      if (!o) throw CommandError("no object at \"" + c.args[0].text + "\"");
      add(*o);
    }
    c.Print(Json{{"tree", rows}});
  });

  d.AddCommand("find", [&d](Command& c) {
    c.ExpectArgs(1, 1);
    Json paths = Json::array();
    for (engine::GameObject* o : d.engine().FindAll(c.args[0].text)) paths.push_back(o->Path());
    c.Print(Json{{"find", c.args[0].text}, {"paths", paths}});
  });
}

}  // namespace driver

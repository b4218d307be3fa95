// One node's ATK object, headless: the states a live and a dimmed button report, and
// whether their click is made or refused.

#include <atk/atk.h>
#include <gtest/gtest.h>

#include <vector>

#include "a11y/node.h"

namespace {

class Presses final : public a11y::NodeOwner {
 public:
  rt::Rect toScreen(const rt::Rect& area) const override { return area; }
  void requestPress(const a11y::Key& key) override { asked.push_back(key); }
  std::vector<a11y::Key> asked;
};

bool has(AtkObject* o, AtkStateType state) {
  AtkStateSet* set = atk_object_ref_state_set(o);
  const bool in = atk_state_set_contains_state(set, state);
  g_object_unref(set);
  return in;
}

TEST(NodeObject, ADimmedButtonIsNeitherEnabledNorSensitiveAndRefusesItsClick) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "live" : "dimmed");
    a11y::Node node;
    node.key = {a11y::Key::Of::Object, 1, &node, 0};
    node.role = a11y::Role::PushButton;
    node.name = "Next month";
    node.pressable = true;
    node.states.enabled = enabled;
    Presses owner;
    AtkObject* o = a11y::makeNodeObject(node, owner);
    EXPECT_EQ(has(o, ATK_STATE_ENABLED), enabled);
    EXPECT_EQ(has(o, ATK_STATE_SENSITIVE), enabled);
    EXPECT_TRUE(has(o, ATK_STATE_SHOWING)) << "dimmed, it is still shown";
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(o)), 1) << "the click stays listed";
    EXPECT_EQ(atk_action_do_action(ATK_ACTION(o), 0), enabled ? TRUE : FALSE);
    EXPECT_EQ(owner.asked.size(), enabled ? 1u : 0u);
    g_object_unref(o);
  }
}

}  // namespace

// A named set of siblings: hiding, fading or moving the group does so to its members.
#pragma once

#include <vector>

#include "gui/GObject.h"

namespace gui {

class GGroup : public GObject {
 public:
  ObjectType Type() const override { return ObjectType::Group; }
  void AddMember(GObject* member);
  void RemoveMember(GObject* member);
  const std::vector<GObject*>& members() const { return members_; }
  void SetXY(double x, double y) override;
  void SetAlpha(double a) override;
  GObject* HitTest(Vec2) override { return nullptr; }
  ~GGroup() override;

 private:
  std::vector<GObject*> members_;
};

}  // namespace gui

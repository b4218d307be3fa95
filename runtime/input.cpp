#include "runtime/runtime.h"

// Input from the host or a script: the pointer, buttons, wheel and keys become events
// for the object under the pointer, the one holding the mouse, or the focus; here too
// are their built-in responses (pressing buttons, moving the focus, scrolling texts,
// editing fields and committing them).

#include <algorithm>
#include <utility>

#include "runtime/constants.h"
#include "runtime/field_edit.h"
#include "runtime/field_entry.h"

namespace rt {
namespace {

// Scrolling a text by the wheel or keys moves this far per step.
constexpr int ScrollStep = 240;

// A box without fill or frame lets presses through to what lies behind it, except where
// one of its own objects is hit; lines are too thin to be targets.
bool transparentToHits(const Object& o) {
  if (o.kind() == Kind::Line) return true;
  return o.kind() == Kind::Box && !o.fill() && o.frame().style == FrameStyle::NoFrame;
}

Object* hitTest(Object& o, Point p) {
  const auto& kids = o.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Object& c = **it;
    if (!c.visible() || !c.rect().contains(p)) continue;
    if (Object* h = hitTest(c, p - c.position())) return h;
  }
  return transparentToHits(o) ? nullptr : &o;
}

Object* ancestorOfKind(Object* o, Kind k) {
  for (; o; o = o->parent())
    if (o->kind() == k) return o;
  return nullptr;
}

}  // namespace

Object* Runtime::objectAt(Point screen) const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    Form& f = **it;
    if (!f.visible()) continue;
    if (f.windowRect().contains(screen) && !f.position().contains(screen)) return nullptr;  // title bar
    if (!f.position().contains(screen)) continue;
    if (!acceptsInput(f)) return nullptr;
    Point p = screen - f.position().origin();
    for (const auto& c : f.root().children()) {
      if (c->kind() != Kind::Page) continue;
      if (c->visible() && c->rect().contains(p))
        if (Object* h = hitTest(*c, p - c->position())) return h;
      break;
    }
    return &f.root();
  }
  return nullptr;
}

void Runtime::deliverMouse(EventKind kind, Object& target, int wheelSteps) {
  Point local = pointer_ - target.form().position().origin() - target.formPosition();
  MouseEvent e(kind, target, local, pointer_, leftDown_, mods_, wheelSteps);
  switch (kind) {
    case EventKind::MouseDown:
      e.setBuiltIn([this, &target] {
        if (Object* button = ancestorOfKind(&target, Kind::Button)) button->setPressed(true);
        for (Object* o = &target; o; o = o->parent())
          if (o->tabStop() && o->shown()) {
            o->form().moveFocus(*o);
            break;
          }
      });
      break;
    case EventKind::MouseUp:
      e.setBuiltIn([&target] {
        if (Object* button = ancestorOfKind(&target, Kind::Button)) button->setPressed(false);
      });
      break;
    case EventKind::MouseClick:
      e.setBuiltIn([this, &target] {
        if (Object* button = ancestorOfKind(&target, Kind::Button)) {
          Event push(EventKind::PushButton, *button);
          dispatch(push);
        }
      });
      break;
    case EventKind::MouseWheel:
      e.setBuiltIn([this, &target, wheelSteps] {
        Object* text = ancestorOfKind(&target, Kind::Text);
        if (!text) return;
        int limit = screen_ ? std::max(0, screen_->contentHeight(*text) - text->size().h) : 0;
        text->setScrollY(std::min(limit, text->scrollY() - wheelSteps * ScrollStep));
      });
      break;
    default: break;
  }
  dispatch(e);
}

void Runtime::updateHover() {
  Object* now = objectAt(pointer_);
  if (now == hovered_) return;
  Object* old = hovered_;
  hovered_ = now;
  if (old) deliverMouse(EventKind::MouseExit, *old);
  if (now && hovered_ == now) deliverMouse(EventKind::MouseEnter, *now);
}

void Runtime::pointerTo(Point screen) {
  pointer_ = screen;
  if (PopupMenu* m = openMenu()) {
    int item = m->itemAt(screen);
    if (item != m->highlighted) {
      m->highlighted = item;
      invalidate(m->rect);
    }
    return;
  }
  followPointerWithBubble();
  updateHover();
  if (Object* target = captured_ ? captured_ : hovered_) deliverMouse(EventKind::MouseMove, *target);
}

bool Runtime::pressCancelsDropDown() const {
  const Form* d = dropDown();
  if (!d || d->windowRect().contains(pointer_)) return false;
  // Forms opened since the wait began (the help form) are the drop-down's own.
  const std::uint64_t since = modals_.back().serialAtStart;
  return std::none_of(forms_.begin(), forms_.end(), [&](const auto& f) {
    return f->visible() && f->serial() > since && f->windowRect().contains(pointer_);
  });
}

void Runtime::mouseButton(bool down, bool right) {
  if (MessageBox* box = openMessageBox()) {
    if (!down && !right && box->okRect.contains(pointer_)) box->closed = true;
    return;
  }
  if (PopupMenu* m = openMenu()) {
    // A release that belongs to the press which opened the menu ends that press here.
    if (!down && !right) {
      leftDown_ = false;
      captured_ = nullptr;
    }
    int item = m->itemAt(pointer_);
    if (down && !m->rect.contains(pointer_)) m->result = "";
    else if (!down && item >= 0) m->result = m->items[static_cast<std::size_t>(item)];
    return;
  }
  // A press outside a drop-down closes it, as menus and pickers do everywhere; the press
  // does nothing else, so a click meant to dismiss presses no button behind it.
  if (down && pressCancelsDropDown()) {
    dropDown()->cancelWait();
    return;
  }
  if (right) {
    rightDown_ = down;
    if (down) {
      rightCaptured_ = objectAt(pointer_);
      if (rightCaptured_) deliverMouse(EventKind::MouseRightDown, *rightCaptured_);
    } else if (Object* t = std::exchange(rightCaptured_, nullptr)) {
      deliverMouse(EventKind::MouseRightUp, *t);
    }
    return;
  }
  if (down) {
    leftDown_ = true;
    Object* target = objectAt(pointer_);
    captured_ = target;
    if (!target) return;
    bringToFront(target->form());
    deliverMouse(EventKind::MouseDown, *target);
    return;
  }
  leftDown_ = false;
  Object* target = std::exchange(captured_, nullptr);
  if (!target) return;
  deliverMouse(EventKind::MouseUp, *target);
  // The handler of the release may have closed or hidden the target's form.
  if (!target->form().isOpen() || !target->shown()) return;
  Object* over = objectAt(pointer_);
  if (over && over->isInside(*target)) deliverMouse(EventKind::MouseClick, *target);
}

void Runtime::wheel(int steps) {
  if (openMenu() || openMessageBox()) return;
  if (Object* target = objectAt(pointer_)) deliverMouse(EventKind::MouseWheel, *target, steps);
}

void Runtime::key(const KeyInput& k) {
  if (MessageBox* box = openMessageBox()) {
    if (k.vk == VK_Return || k.vk == VK_Escape || k.vk == VK_Space) box->closed = true;
    return;
  }
  if (PopupMenu* m = openMenu()) {
    menuKey(*m, k);
    return;
  }
  Form* form = activeForm();
  if (!form) return;
  if (form == dropDown() && k.vk == VK_Escape && !k.mods.ctrl && !k.mods.alt) {
    form->cancelWait();
    return;
  }
  if (keyHook_ && keyHook_(*form, k)) return;
  Object& target = form->focus() ? *form->focus() : form->root();
  KeyEvent e(target, k.vk, k.text, k.mods);
  e.setBuiltIn([this, form, &target, k] { keyBuiltIn(*form, target, k); });
  dispatch(e);
}

void Runtime::keyBuiltIn(Form& form, Object& target, const KeyInput& k) {
  if (k.vk == VK_Tab && !k.mods.ctrl && !k.mods.alt) {
    form.cycleFocus(k.mods.shift);
    return;
  }
  if (k.vk == VK_Space && k.mods.alt) {
    if (form.hasControlMenu()) controlMenu(form);
    return;
  }
  switch (target.kind()) {
    case Kind::Button:
      if (k.vk == VK_Return || k.vk == VK_Space) {
        Event push(EventKind::PushButton, target);
        dispatch(push);
      }
      break;
    case Kind::Field:
      if (k.vk == VK_Return) {
        commitField(target);
      } else if (auto edited = editField(target.text(), target.caret(), k, target.maxTextBytes())) {
        typeIntoField(target, std::move(*edited));
      }
      break;
    case Kind::Text: {
      int page = std::max(ScrollStep, target.size().h - ScrollStep);
      int delta = k.vk == VK_Up         ? -ScrollStep
                  : k.vk == VK_Down     ? ScrollStep
                  : k.vk == VK_PageUp   ? -page
                  : k.vk == VK_PageDown ? page
                                        : 0;
      if (delta == 0) return;
      int limit = screen_ ? std::max(0, screen_->contentHeight(target) - target.size().h) : 0;
      target.setScrollY(std::min(limit, target.scrollY() + delta));
      break;
    }
    default: break;
  }
}

}  // namespace rt

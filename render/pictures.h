#pragma once
// Cairo surfaces made from the forms' pictures, made once per picture and dropped when
// the picture is gone.

#include <map>
#include <memory>

#include <cairo.h>

#include "runtime/style.h"

namespace render {

class Pictures {
 public:
  Pictures() = default;
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // One surface pixel per picture pixel; valid until the next call of sweep().
  cairo_surface_t* surface(const std::shared_ptr<const rt::Picture>& picture);
  // Drops the surfaces of pictures no object holds any more.
  void sweep();

 private:
  struct Entry {
    std::weak_ptr<const rt::Picture> picture;
    cairo_surface_t* surface = nullptr;
  };
  std::map<const rt::Picture*, Entry> entries_;
};

}  // namespace render

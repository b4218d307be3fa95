#include "data/record_source.h"

#include <strings.h>

namespace data {

const Column* RecordSource::column(const std::string& name) const {
  // SQL names are matched without regard to case, as SQLite itself does.
  for (const Column& c : columns())
    if (strcasecmp(c.name.c_str(), name.c_str()) == 0) return &c;
  return nullptr;
}

}  // namespace data

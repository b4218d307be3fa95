#pragma once
// The tasks table: STRICT keeps each column to its type; the CHECK refuses a date that
// does not exist (SQLite's date() reads 2/30 as written; '+0 days' makes it say 3/2).
// The benchmark and the tests of bound forms make their databases with it too.

namespace tasks {

inline constexpr const char* Schema = R"(
  CREATE TABLE tasks (
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL CHECK (title <> ''),
    due TEXT CHECK (due IS NULL OR date(due, '+0 days') IS due),
    done INTEGER NOT NULL DEFAULT 0 CHECK (done IN (0, 1))
  ) STRICT;
)";

}  // namespace tasks

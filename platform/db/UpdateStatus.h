#pragma once
// Cached updates: what a row of a dataset with cached updates is, and which rows it shows.

// A row's update status, in the framework's order.
enum UpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// The kinds of rows a dataset with cached updates shows (flags).
enum UpdateRecordType { rtModified = 0x1, rtInserted = 0x2, rtDeleted = 0x4, rtUnmodified = 0x8 };
constexpr int kDefaultUpdateRecordTypes = rtModified | rtInserted | rtUnmodified;

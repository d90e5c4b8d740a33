#pragma once
// Finding the companion files of a table (memo file, database container) whose names were
// written on a case-insensitive file system.

#include <QString>

// The path of the file `fileName` in the folder `dir`, the letter case ignored (an exact match
// wins); empty when the folder holds no such file.
QString findFileIgnoringCase(const QString& dir, const QString& fileName);

// Resolves `relativePath` (separators '\' or '/') against `baseDir` one component at a time,
// the letter case ignored; empty when a component does not exist.
QString resolvePathIgnoringCase(const QString& baseDir, const QString& relativePath);

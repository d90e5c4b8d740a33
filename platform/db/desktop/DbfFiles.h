#pragma once
// Finding the companion files of a table (memo file, database container) whose names were
// written on a case-insensitive file system.

#include <QString>
#include <functional>

// The path of the file `fileName` in the folder `dir`, the letter case ignored (an exact match
// wins); empty when the folder holds no such file.
QString findFileIgnoringCase(const QString& dir, const QString& fileName);

// Resolves `relativePath` (separators '\' or '/') against `baseDir` one component at a time,
// the letter case ignored; empty when a component does not exist.
QString resolvePathIgnoringCase(const QString& baseDir, const QString& relativePath);

// The same, looking each component up with `find` (the path of the entry `name` in `dir`, a
// folder or a file, the letter case ignored; empty when there is none).
using EntryFinder = std::function<QString(const QString& dir, const QString& name, bool folder)>;
QString resolvePathIgnoringCase(const QString& baseDir, const QString& relativePath, const EntryFinder& find);

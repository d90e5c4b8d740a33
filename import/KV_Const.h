#pragma once
// Constants of the Kelvor product that both programs are built with.

#include <QString>

// The product's root in the current user's registry; Brevan adds "\Kelvor".
inline const QString KelvorRegistryRoot = QStringLiteral("Software\\Dromal");

// "Data nebyla nalezena. Neplatná cesta:" CR and "%s", which stands for the directory tried.
QString SDataNotFound();
// The message with the directory in place of "%s".
QString FormatDataNotFound(const QString& Directory);

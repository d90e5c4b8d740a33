#pragma once
#include "support/TestSupport.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace fixtures {
using testsupport::writeDbf;
}

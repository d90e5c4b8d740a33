#pragma once
// The in-store EAN test used when a scanned barcode reaches the lookup window.
//
// A code is an in-store EAN when it has exactly 13 characters and begins with "2". In those
// whose second character is "1" or "4" to "9" the characters 8 to 12 carry a whole number (a
// weight or a price); when they are not one, the test raises EConvertError ("'12a45' is not a
// valid integer value"), so a damaged code never reaches the search.

#include <QString>

struct TQELInStoreEAN {
    bool InStore = false;   // 13 characters beginning with "2"
    bool HasAmount = false; // the code carries a number in characters 8 to 12
    int Amount = 0;         // that number
};

TQELInStoreEAN TestInStoreEAN(const QString& Code);

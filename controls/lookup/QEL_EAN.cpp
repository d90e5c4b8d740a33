#include "controls/lookup/QEL_EAN.h"

#include "foundation/QEL_String_Utilities.h"

TQELInStoreEAN TestInStoreEAN(const QString& Code)
{
    TQELInStoreEAN Result;
    if (Code.size() != 13 || Code[0] != u'2')
        return Result;
    Result.InStore = true;
    const QChar Kind = Code[1];
    if (Kind == u'1' || (Kind >= u'4' && Kind <= u'9')) {
        Result.Amount = StrToInt(Code.mid(7, 5));
        Result.HasAmount = true;
    }
    return Result;
}

#pragma once
// The post-conversion script: after a conversion that ran to its end it repairs the partner
// references of documents, turns reopened stock items into stock documents of their own,
// closes the items older than each store's last stock closing and rebuilds the stock of every
// card as batches (a receipt and a closing document per store, one item per batch). It
// switches the 15 journal triggers of documents and their items off for its work and on
// again at its end.
//
// It runs on a connection of its own, statement by statement (platform/db/SqlScript.h),
// since it needs "commit", "reconnect" and procedure bodies that hold the terminator.

#include <QString>
#include <QStringList>

// The script text, statements in order.
const QString& PostConversionScript();

// The 15 journal triggers the script switches off and on, in its order.
const QStringList& JournalTriggers();

struct TPostConversionResult {
    bool Ok = true;
    QString Error;            // the engine's message
    QString Statement;        // the statement that failed (empty when the attachment failed)
    int StatementNumber = 0;
    int Line = 0;             // line of the script where that statement starts
    // The triggers that the script had switched off when it stopped and that were switched
    // on again; RestoreErrors says why one could not be.
    QStringList RestoredTriggers;
    QStringList RestoreErrors;
};

class TConversionLock;

// Runs the script on the Kelvor database (a file path or host:path) as the administrator.
// When a statement fails, the script stops there and the triggers it switched off are
// switched on again on a new connection; the result tells what failed.
//
// Run under the conversion's lock `Lock`, the script records the triggers it switches off
// where the conversion records its own (import/KV_InactiveTriggers), before their switch-off
// is committed, and forgets each once its switch-on is committed: a program that ends in the
// middle of the script (killed, the machine down) leaves them to the next start, and one that
// could not switch a trigger on again leaves that one. Without a lock nothing is recorded.
TPostConversionResult RunPostConversionScript(const QString& DatabaseName, const TConversionLock* Lock = nullptr,
                                              const QString& Script = PostConversionScript());

#pragma once
// A scripted printer for the text-command passes: replies by key, a log of every command
// in order, and failures on demand.
#include "mdlTextParaPass.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class FakeTextCmd : public textpara::ITextParaCmd {
public:
    QMap<QString, QString> replies;  // key without quotes -> raw reply
    // "open", "close", "get k", "set k=v", "do k" (own connection), "held do k" (the open
    // one), "raw <hex>", "check k", "sleep n"
    QStringList log;
    QSet<QString> failSet;           // setval of these keys fails
    QSet<QString> failDo;            // do of these keys fails
    TCmdDoOutcome doFailure{-13, true};  // how a failing do on its own connection ends
    bool failOpen = false;
    int32_t reopenCode = 0;  // what an open after a close gives (logged as "open")
    bool failRaw = false;
    // Checks are answered when the key has a non-blank reply; >= 0: only this many more.
    int checksAnswered = -1;
    int opens = 0;

    bool Open() override;
    int32_t Reopen() override;
    void Close() override;
    QString GetVal(const QByteArray& key) override;
    bool SetVal(const QByteArray& key, const QString& value, bool lower) override;
    TCmdDoOutcome Do(const QByteArray& key) override;
    bool DoHeld(const QByteArray& key) override;
    bool WriteRaw(const QByteArray& bytes) override;
    bool Answers(const QByteArray& key) override;
    void Sleep(uint32_t ms) override;

    // Only the "set ..." entries, as "k=v".
    QStringList Sets() const;
    // Entries starting with a prefix ("do ", "raw ", ...).
    QStringList With(const QString& prefix) const;
};

// The full profile of a ZR/QX printer (raw replies).
QMap<QString, QString> FullTextProfile();

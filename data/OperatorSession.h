#pragma once
// Who is signed in and what they may do; no widgets, so the rights rule is testable on its own.

#include <QString>

class TFastIniFile;
class USER_LIST;

// The operator name of the built-in supervisor once signed in.
inline const QString SupervisorName = QStringLiteral("Superviser");

class TOperatorSession {
public:
    // The current operator name; "" when none.
    QString Operator;

    // All rights for a listed operator with the administrator flag; for a name outside the list only while
    // no operator is defined or when the supervisor signed in during this run.
    bool HasRights(const USER_LIST &users) const;

    enum class TSignInResult { Refused, Operator, Supervisor };
    // Checks a name and password typed at sign-in: the supervisor word (kept in the settings) as both
    // name and password, else a listed operator's password.
    static TSignInResult Check(const USER_LIST &users, const TFastIniFile &settings, const QString &name,
                               const QString &password);
    // A name becomes current only here, after its check passed.
    void Accept(TSignInResult result, const QString &name);

    // The start-up sign-in was cancelled and the program kept running: no rights until someone signs in.
    void WithholdRights() { FRightsWithheld = true; }

private:
    bool FSupervisor = false;
    bool FRightsWithheld = false;
};

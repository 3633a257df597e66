/*
 * Sign-in and rights for the operator session: Check tests a typed name and password without
 * changing anything, Accept makes a passing result current and lifts withheld rights, and
 * HasRights reads that state against the user list.
 */
#include "data/OperatorSession.h"

#include "data/Users.h"

bool TOperatorSession::HasRights(const USER_LIST &users) const
{
    if (FRightsWithheld)
        return false;
    // A listed name decides by its Admin flag alone, even when it equals SupervisorName.
    if (const USER *user = users.FindByName(Operator))
        return user->Admin;
    return users.Count() == 0 || (FSupervisor && Operator == SupervisorName);
}

TOperatorSession::TSignInResult TOperatorSession::Check(const USER_LIST &users, const TFastIniFile &settings,
                                                        const QString &name, const QString &password)
{
    if (SupervisorWordMatches(settings, name) && SupervisorWordMatches(settings, password))
        return TSignInResult::Supervisor;
    const USER *user = users.FindByName(name);
    if (user && user->CheckPassword(password))
        return TSignInResult::Operator;
    return TSignInResult::Refused;
}

void TOperatorSession::Accept(TSignInResult result, const QString &name)
{
    if (result == TSignInResult::Refused)
        return;
    FSupervisor = result == TSignInResult::Supervisor;
    // The supervisor becomes current as SupervisorName, whatever name was typed.
    Operator = FSupervisor ? SupervisorName : name;
    FRightsWithheld = false;
}

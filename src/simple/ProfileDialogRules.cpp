/*
 * Both checks walk profiles in order and skip except, so a profile never conflicts with itself.
 */
#include "ProfileDialogRules.h"

#include "AppLink.h"
#include "ProfileData.h"

namespace ProfileDialogRules {

bool nameTaken(const QString &name, const QList<ProfileData *> &profiles, const ProfileData *except)
{
    for (const ProfileData *profile : profiles) {
        if (profile != except && profile->name == name)
            return true;
    }
    return false;
}

LinkOwners linkOwners(const QString &id, const QList<ProfileData *> &profiles, const ProfileData *except)
{
    LinkOwners owners;
    for (ProfileData *profile : profiles) {
        if (profile == except)
            continue;
        // at is the id's first place in the profile's links. value(at) gives an empty name when
        // the name list is shorter.
        const int at = AppLink::indexIn(profile->linkedAppPaths, id);
        if (at < 0)
            continue;
        // A later owner overwrites last and storedName.
        ++owners.count;
        owners.last = profile;
        owners.storedName = profile->linkedAppNames.value(at);
    }
    return owners;
}

} // namespace ProfileDialogRules

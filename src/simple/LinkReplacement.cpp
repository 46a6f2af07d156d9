#include "LinkReplacement.h"

#include "AppLink.h"

void removeReplacedLinks(const QList<LinkReplacement> &replacements)
{
    for (const LinkReplacement &replacement : replacements) {
        ProfileData *profile = replacement.profile;
        if (!profile)
            continue;
        // Every form the program is stored in: one left would still switch
        // to this profile.
        for (int at = profile->linkedAppPaths.size() - 1; at >= 0; --at) {
            if (!AppLink::sameProgram(profile->linkedAppPaths.at(at), replacement.id))
                continue;
            profile->linkedAppPaths.removeAt(at);
            if (at < profile->linkedAppNames.size())
                profile->linkedAppNames.removeAt(at);
        }
    }
}

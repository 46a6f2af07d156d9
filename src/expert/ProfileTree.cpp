/*
 * Holds the widget-free rules of the expert view's profile tree. It maps records to positions in
 * the active-profile list, finds records by their index pair, chooses the profile that automatic
 * switching moves to for a foreground application, and gives records new index pairs after the
 * tree's layout changes. The functions keep no state of their own and work on record lists in tree
 * order. Positions follow one scheme: entry 0 is the auto-switching entry, 1 is the global
 * profile, and tree record i is at i + 2.
 */
#include "ProfileTree.h"

#include "AppLink.h"
#include "LastSelectedEntry.h"
#include "PackageCreator.h"
#include "ProfileData.h"
#include "ProfileRenumbering.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace ProfileTree {

namespace {

// Marks a top-level profile's sub-index. As both halves of the pair, it marks the global profile.
constexpr int noIndex = 255;

bool hasPair(const ProfileData *profile, int index, int subIndex)
{
    return profile->index == index && profile->subIndex == subIndex;
}

} // namespace

QString autoSwitchingEntry()
{
    return QCoreApplication::translate("ProfilesView", "Auto Profile Switching");
}

QString indent(const ProfileData &profile)
{
    // Sub-profiles get the deeper indent, so they read as nested under the top-level name listed
    // before them.
    return profile.subIndex == noIndex ? QStringLiteral("  ") : QStringLiteral("    ");
}

QStringList activeProfilesList(const QString &globalName, const QList<ProfileData *> &tree)
{
    QStringList list;
    // The two extra slots hold the auto-switching entry and the global profile's name, which come
    // before the tree's names.
    list.reserve(tree.size() + 2);
    list << autoSwitchingEntry() << globalName;
    for (const ProfileData *profile : tree)
        list << indent(*profile) + profile->name;
    return list;
}

int activeEntry(const QList<ProfileData *> &tree, const ProfileData *active, bool autoSwitching)
{
    if (autoSwitching)
        return 0;
    // The const_cast only fits indexOf's argument type; the record is not changed. A record not in
    // the tree, such as the global one, gives -1 and so entry 1. Tree record 0 gives entry 2.
    const int at = tree.indexOf(const_cast<ProfileData *>(active));
    return at < 0 ? 1 : at + 2;
}

ProfileData *listEntryProfile(ProfileData *global, const QList<ProfileData *> &tree, int entry)
{
    if (entry == 1)
        return global;
    // value() returns null past the end. With five records (entries 2 to 6), entry 7 gives null,
    // and so does entry 0 or a negative entry.
    return entry >= 2 ? tree.value(entry - 2) : nullptr;
}

Found findProfile(ProfileData *global, const QList<ProfileData *> &tree, int index, int subIndex)
{
    // Only the full 255/255 pair means the global profile. A pair with a single 255 is searched in
    // the tree, where top-level records carry sub-index 255.
    if (index == noIndex && subIndex == noIndex)
        return {1, global};
    for (int i = 0; i < tree.size(); ++i) {
        if (hasPair(tree.at(i), index, subIndex))
            return {i + 2, tree.at(i)};
    }
    // When nothing is found, the position is one past the last record; a three-record tree gives
    // 5.
    return {tree.size() + 2, nullptr};
}

Names names(const ProfileData &profile, const QString &parentName)
{
    if (profile.isGlobal())
        return {};
    if (profile.subIndex == noIndex)
        return {profile.name, profile.name};
    return {parentName, parentName + QStringLiteral(": ") + profile.name};
}

QList<ProfileData *> profilesLinking(const QList<ProfileData *> &profiles, const QString &appId)
{
    QList<ProfileData *> matches;
    if (appId.isEmpty())
        return matches;
    for (ProfileData *profile : profiles) {
        // A profile is appended once per matching path. So a profile with two paths to the same
        // program counts twice in the size test of foregroundProfile.
        for (const QString &path : qAsConst(profile->linkedAppPaths)) {
            if (AppLink::sameProgram(path, appId)) {
                qDebug().noquote() << "Match found" << AppLink::fileName(path);
                matches.append(profile);
            }
        }
    }
    return matches;
}

ProfileData *foregroundProfile(const QList<ProfileData *> &profiles, const QString &appId, PackageCreator &model)
{
    const QList<ProfileData *> matches = profilesLinking(profiles, appId);
    if (matches.isEmpty()) {
        qDebug() << "No match found";
        // When no profile links appId, the first record flagged default is used. Because the
        // global profile is listed first, it can be that record.
        const auto marked = std::find_if(profiles.begin(), profiles.end(),
                                         [](const ProfileData *profile) { return profile->isDefault; });
        return marked == profiles.end() ? nullptr : *marked;
    }
    ProfileData *first = matches.first();
    if (matches.size() == 1)
        return first;
    // Linked to several: the choice remembered for the application decides,
    // and the first match is remembered the first time.
    LastSelectedEntry entry{appId, first->index, first->subIndex};
    model.lastSelected(entry);
    // The pair is read from entry after the model call. If that pair still names the first match,
    // the first match is returned.
    if (hasPair(first, entry.profileIndex, entry.value))
        return first;
    // The pair may name a profile that does not link appId. Any tree record with that pair is
    // taken, but the global record is skipped.
    for (ProfileData *profile : profiles) {
        if (!profile->isGlobal() && hasPair(profile, entry.profileIndex, entry.value))
            return profile;
    }
    return first; // the remembered profile is gone
}

QList<ProfileData *> othersLinking(const QList<ProfileData *> &profiles, const ProfileData *current,
                                   const QString &appId)
{
    QList<ProfileData *> others;
    for (ProfileData *profile : profiles) {
        // indexIn gives one result per profile, so each profile appears at most once here. current
        // is left out by pointer identity.
        if (profile != current && AppLink::indexIn(profile->linkedAppPaths, appId) >= 0)
            others.append(profile);
    }
    return others;
}

void renumber(const QList<QList<ProfileData *>> &groups, ProfileRenumbering &renumbering)
{
    for (int i = 0; i < groups.size(); ++i) {
        const QList<ProfileData *> &group = groups.at(i);
        for (int j = 0; j < group.size(); ++j) {
            ProfileData *profile = group.at(j);
            // The first record of a group is top-level and gets 255. The sub-profiles after it
            // count from 0: group 2 holding A, B, C gives A (2,255), B (2,0) and C (2,1).
            const int subIndex = j == 0 ? noIndex : j - 1;
            // The move is recorded from the old pair before the record is overwritten, so the
            // renumbering knows both ends.
            renumbering.move(profile->index, profile->subIndex, i, subIndex);
            profile->index = quint8(i);
            profile->subIndex = quint8(subIndex);
        }
    }
}

} // namespace ProfileTree

#pragma once

#include <QString>

namespace platform {

// The app's home folder, laid out like a phone app's sandbox:
//   Documents, Library/Caches, Library/Preferences, Library/Private Documents, tmp.
// BRIGHTWICK_HOME moves it; tests give each run (or test) its own with setHome().
class Sandbox {
public:
    static QString home();
    static void setHome(const QString &path);

    static QString documents();
    static QString library();
    static QString caches();
    static QString preferences();
    static QString privateDocuments();
    static QString tmp();

    // Keeps the home to the app's own user, as a phone keeps an app's sandbox: from now on this
    // process creates files and folders for its owner alone (umask 077, whatever it inherited),
    // and whatever an earlier run left open to group or others under home() is closed. Then
    // creates the standard folders when missing, and keeps Qt's own files out of the user's
    // folders: its settings go to preferences(), and its GL program cache, which it keeps
    // nowhere but there, is off. Called at start, before anything is written.
    static void ensureLayout();
};

// Read-only resources shipped with the app (resources/ in the source tree).
class Bundle {
public:
    static QString resourcesDir();
    // Path of "<name>.<ext>" (ext may be empty, or already part of name); empty when missing.
    static QString pathForResource(const QString &name, const QString &ext = {});
};

} // namespace platform

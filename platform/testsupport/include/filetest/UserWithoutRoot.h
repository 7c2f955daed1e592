#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <sys/types.h>

// Tests of what a user without root may not do (write into a read-only folder, give a file a group
// that the user is not in) need such a user: root may do it all. Run by root, such a test runs
// again, alone, in a new process of its program as the system user "nobody" (through runuser, as
// the tests' database servers run as their users), with a folder of that user's for its temporary
// files and its home.
namespace filetest {

class UserWithoutRoot {
public:
    // Run by root: finds the user and makes its folder. Else it stands for the user of this process.
    UserWithoutRoot();
    ~UserWithoutRoot();
    UserWithoutRoot(const UserWithoutRoot&) = delete;
    UserWithoutRoot& operator=(const UserWithoutRoot&) = delete;

    // Whether this process runs without root: the test goes on here.
    bool isThisProcess() const { return !root_; }
    uid_t uid() const { return uid_; }
    // Run by root: a folder of the user's, where root may make files for the test run again.
    QString folder() const { return folder_; }
    // Run by root: runs the current test again as the user, alone in a new process
    // (ranInProcessOfItsOwn), with extra added to its environment.
    // Its failures fail the test here, and its skip skips it; so does a root without the user, and
    // a test program that the user may not execute (a clone below a folder only root may enter),
    // with a reason that says where to run the tests from.
    void rerunCurrentTest(const QProcessEnvironment& extra = {}) const;

private:
    bool root_ = false;
    QString name_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    QString folder_;
};

// For a test of what a process does once, at its first need (its private temporary folder made,
// at the start of a program): in a process that it was not started in alone, the test runs again,
// alone, in a new process of its program, with extra added to its environment, whose failures fail
// it here and whose skip skips it; true then (the test ends here). False in such a process, where
// the test goes on; a test run again as the user without root (rerunCurrentTest) is in one too.
bool ranInProcessOfItsOwn(const QProcessEnvironment& extra = {});

// For a test that needs nothing made by root: true when this process is root and the test ran in
// another process as the user without root (the test ends here); false when it goes on here.
bool ranAsUserWithoutRoot();

}  // namespace filetest

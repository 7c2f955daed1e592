#pragma once

#include "platform/AppXml.h"
#include "platform/Database.h"
#include "platform/RunFileSchema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An empty run file in a temporary folder, open for writing the rows a test needs.
class TestRunFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("run.dov");
        platform::createEmptyRunFile(path, platform::runFilePassword());
        db.emplace(platform::Database::openRunFile(path));
    }

    QByteArray fileHash() const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir dir;
    QString path;
    std::optional<platform::Database> db;
};

#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

// The named text properties of a data set, in the order they were stored.
class PropertyList {
public:
    // Where a new value of a key already stored goes.
    enum class Existing { KeepPlace, MoveToEnd };

    void set(const QString& key, const QString& value, Existing existing);
    // The value stored under `key`; a key never stored raises 41005.
    const QString& get(const QString& key) const;
    // The value under `key` read as a 32-bit whole number (locale number, halves to even);
    // a missing key or another text raises 41009.
    std::int32_t whole(const QString& key) const;
    void clear() { entries_.clear(); }

    bool operator==(const PropertyList&) const = default;

private:
    QList<QPair<QString, QString>> entries_;
};

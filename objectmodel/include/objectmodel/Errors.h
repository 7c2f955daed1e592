#pragma once

// Numbers of the errors that the object model raises as NumberedError.
enum DictionaryErrors : long {
    ErrorKeyExists = 12000,
    ErrorOutOfBounds = 12001,
    ErrorKeyNotFound = 12002,
    ErrorInvalidXml = 42900,
};

enum FunctionSetErrors : long {
    fseFunctionNotFound = 26500,
    fseXMLErrorUnexpected = 26501,
    fseUnsupportedType = 26502,
    fseMissingFunctionSet = 26503,
    fseDuplicateFunction = 26504,
};

// Numbers of the errors of a run, its models and its history.
enum RunErrors : long {
    ErrLoadingDovFile = 42000,
    ErrParametersNotReady = 42001,
    ErrParametersNotImplemented = 42002,
    ErrModelError = 42003,
    ErrFileSysAccess = 42004,
    ErrTypeofErrorNotFound = 42006,
    ErrSavingRun = 42007,
};

// The platform's own numbers for a cursor or position outside an array, a value that does not
// convert, and a function set used before it has a document.
enum PlatformErrors : long {
    ErrorSubscriptOutOfRange = 9,
    ErrorTypeMismatch = 13,
    ErrorObjectNotSet = 91,
};

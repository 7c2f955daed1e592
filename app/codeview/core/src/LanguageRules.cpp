#include "LanguageRules.h"

#include <QStringList>

#include <map>

namespace codeview {

namespace {

// Keywords, and names of the language or its standard library that a declaration cannot take or
// would hide (object-like macros of C, literals, the units and types the programs use).
const char* const kC =
    "auto break case char const continue default do double else enum extern float for goto if inline int long "
    "register restrict return short signed sizeof static struct switch typedef union unsigned void volatile while "
    "_Alignas _Alignof _Atomic _Bool _Complex _Generic _Imaginary _Noreturn _Static_assert _Thread_local "
    "bool true false NULL errno NAN INFINITY HUGE_VAL HUGE_VALF HUGE_VALL EDOM ERANGE EILSEQ math_errhandling "
    "MATH_ERRNO MATH_ERREXCEPT FP_NAN FP_INFINITE FP_ZERO FP_SUBNORMAL FP_NORMAL FP_ILOGB0 FP_ILOGBNAN "
    "M_E M_LOG2E M_LOG10E M_LN2 M_LN10 M_PI M_PI_2 M_PI_4 M_1_PI M_2_PI M_2_SQRTPI M_SQRT2 M_SQRT1_2 "
    "EOF stdin stdout stderr main";
const char* const kCppOnly =
    "alignas alignof and and_eq asm bitand bitor catch char8_t char16_t char32_t class compl concept consteval "
    "constexpr constinit const_cast co_await co_return co_yield decltype delete dynamic_cast explicit export friend "
    "mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public reinterpret_cast "
    "requires static_assert static_cast template this thread_local throw try typeid typename using virtual wchar_t "
    "xor xor_eq final override import module std";
const char* const kCSharp =
    "abstract as base bool break byte case catch char checked class const continue decimal default delegate do "
    "double else enum event explicit extern false finally fixed float for foreach goto if implicit in int interface "
    "internal is lock long namespace new null object operator out override params private protected public readonly "
    "ref return sbyte sealed short sizeof stackalloc static string struct switch this throw true try typeof uint "
    "ulong unchecked unsafe ushort using virtual void volatile while add alias ascending async await by descending "
    "dynamic equals from get global group into join let nameof on orderby partial remove select set value var when "
    "where yield System Math";
const char* const kJava =
    "abstract assert boolean break byte case catch char class const continue default do double else enum extends "
    "final finally float for goto if implements import instanceof int interface long native new package private "
    "protected public return short static strictfp super switch synchronized this throw throws transient try void "
    "volatile while true false null var yield record sealed permits non exports module open opens provides "
    "requires to transitive uses with Math Double String System Object";
const char* const kJavaScript =
    "break case catch class const continue debugger default delete do else enum export extends false finally for "
    "function if import in instanceof new null return super switch this throw true try typeof var void while with "
    "yield let static implements interface package private protected public await async of arguments eval "
    "undefined NaN Infinity Math Number Object Function globalThis require module exports process";
const char* const kPython =
    "False None True and as assert async await break class continue def del elif else except finally for from "
    "global if import in is lambda nonlocal not or pass raise return try while with yield match case type "
    "math print exec eval open compile globals locals vars getattr setattr input";
const char* const kR =
    "if else repeat while function for next break TRUE FALSE NULL Inf NaN NA NA_integer_ NA_real_ NA_character_ "
    "NA_complex_ in T F c return library require source system eval parse";
const char* const kMatlab =
    "break case catch classdef continue else elseif end for function global if otherwise parfor persistent return "
    "spmd switch try while arguments methods properties events enumeration pi eps Inf inf NaN nan i j true false "
    "ans nargin nargout varargin varargout eval feval system";
const char* const kFortran =
    "program end function subroutine module submodule contains use implicit none real integer logical character "
    "complex double precision parameter intent in out inout if then else elseif endif do while call return stop "
    "data common equivalence external intrinsic save dimension allocatable pointer target type class select case "
    "default interface procedure result recursive pure elemental impure where elsewhere forall goto continue format "
    "read write print open close inquire rewind backspace allocate deallocate nullify cycle exit block associate "
    "entry include namelist only operator assignment kind len private public protected value volatile abstract "
    "sequence bind import enum enumerator error sync all memory lock unlock not and or eqv neqv true false "
    "ieee_arithmetic ieee_value ieee_quiet_nan ieee_is_finite ieee_is_nan merge execute_command_line system";
const char* const kPascal =
    "and array as asm begin case class const constructor destructor dispinterface div do downto else end except "
    "exports file finalization finally for function goto if implementation in inherited initialization inline "
    "interface is label library mod nil not object of on operator or out packed procedure program property raise "
    "record repeat resourcestring self set shl shr string then threadvar to try type unit until uses var while with "
    "xor absolute abstract alias assembler bitpacked break cdecl continue cppdecl cvar default deprecated dynamic "
    "enumerator experimental export external far far16 forward generic helper implements index interrupt iochecks "
    "local message name near nodefault noreturn nostackframe oldfpccall otherwise overload override pascal platform "
    "private protected public published read register reintroduce result safecall saveregisters softfloat specialize "
    "static stdcall stored strict unaligned unimplemented varargs virtual winapi write exit true false double "
    "integer boolean real single extended math sysutils system nan infinity";
const char* const kVisualBasic =
    "addhandler addressof alias and andalso as attribute base binary boolean byref byte byval call case catch cbool "
    "cbyte cchar ccur cdate cdbl cdec char cint class clng clnglng clngptr cobj compare const continue csbyte "
    "cshort csng cstr ctype cuint culng cushort currency cvar cverr database date decimal declare default "
    "defbool defbyte defcur defdate defdbl defdec defint deflng deflnglng deflngptr defobj defsng defstr defvar "
    "delegate dim directcast do double each else elseif empty end endif enum eqv erase error event exit explicit "
    "false finally for friend function get gettype getxmlnamespace global gosub goto handles if iif imp implements "
    "imports in inherits input integer interface is isnot let lib like line lock long longlong longptr loop lset me "
    "mod module mustinherit mustoverride mybase myclass name nameof namespace narrowing new next not nothing "
    "notinheritable notoverridable null object of on open operator option optional or orelse out overloads "
    "overridable overrides paramarray partial preserve print private property protected ptrsafe public put "
    "raiseevent readonly redim rem removehandler resume return rset sbyte select set shadows shared short single "
    "static step stop string structure sub synclock text then throw to true try trycast type typeof uinteger ulong "
    "unlock until ushort using variant wend when while widening with withevents write writeonly xor shell";

QSet<QString> words(std::initializer_list<const char*> lists, bool lowerCase)
{
    QSet<QString> set;
    for (const char* list : lists)
        for (const QString& word : QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts))
            set.insert(lowerCase ? word.toLower() : word);
    return set;
}

LanguageRules rules(std::initializer_list<const char*> lists, bool ignoresCase, const char* comment)
{
    LanguageRules language;
    language.reserved = words(lists, ignoresCase);
    language.ignoresCase = ignoresCase;
    language.comment = QString::fromLatin1(comment);
    return language;
}

// Fortran has no tab character.
LanguageRules fortran()
{
    LanguageRules fortran = rules({kFortran}, true, "!");
    fortran.tabsAsBlanks = true;
    return fortran;
}

// A Pascal unit is found by its file name; the grammar's unit is qelprogram.
LanguageRules pascal()
{
    LanguageRules pascal = rules({kPascal}, true, "//");
    pascal.unitName = QStringLiteral("qelprogram");
    return pascal;
}

// A function file is called by its file name.
LanguageRules matlab()
{
    LanguageRules matlab = rules({kMatlab}, false, "%");
    matlab.fileNamedAfterFunction = true;
    return matlab;
}

// Java compilers read sources in the locale's encoding unless told otherwise, but read \uXXXX
// escapes in any.
LanguageRules java()
{
    LanguageRules java = rules({kJava}, false, "//");
    java.unicodeEscapes = true;
    return java;
}

// VBA modules are kept in the system's ANSI code page.
LanguageRules excelVba()
{
    LanguageRules vba = rules({kVisualBasic}, true, "'");
    vba.asciiSource = true;
    return vba;
}

}  // namespace

const LanguageRules& languageRules(const QString& languageName)
{
    static const std::map<QString, LanguageRules> known{
        {QStringLiteral("C"), rules({kC}, false, "//")},
        {QStringLiteral("C++"), rules({kC, kCppOnly}, false, "//")},
        {QStringLiteral("C#"), rules({kCSharp}, false, "//")},
        {QStringLiteral("Java"), java()},
        {QStringLiteral("Javascript"), rules({kJavaScript}, false, "//")},
        {QStringLiteral("Python"), rules({kPython}, false, "#")},
        {QStringLiteral("R"), rules({kR}, false, "#")},
        {QStringLiteral("MATLAB"), matlab()},
        {QStringLiteral("Fortran"), fortran()},
        {QStringLiteral("Pascal"), pascal()},
        {QStringLiteral("Excel VBA"), excelVba()},
        {QStringLiteral("Visual Basic .NET"), rules({kVisualBasic}, true, "'")},
    };
    static const LanguageRules unknown = rules(
        {kC, kCppOnly, kCSharp, kJava, kJavaScript, kPython, kR, kMatlab, kFortran, kPascal, kVisualBasic}, true, "");
    const auto found = known.find(languageName);
    return found != known.end() ? found->second : unknown;
}

}  // namespace codeview

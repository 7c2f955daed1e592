#pragma once

#include "objectmodel/FunctionSet.h"

#include <pugixml.hpp>

// Function items and sets for the tests.
inline FunctionItem functionItem(int32_t index, const QString& name, int32_t arity, bool checked, FunctionType type,
                                 const QString& body = {}, const QString& parameters = {})
{
    FunctionItem item;
    item.Index = index;
    item.Name = name;
    item.Symbol = name;
    item.Arity = arity;
    item.Checked = checked;
    item.Editable = type != ftNative;
    item.ShortDefinition = name + QStringLiteral("(x)");
    item.Weight = 1;
    item.ItemType = type;
    item.Body = body;
    item.ParameterList = parameters;
    return item;
}

// A function set built from a run document holding an empty function set.
inline void initEmpty(FunctionSet& set)
{
    pugi::xml_document run;
    run.load_string("<Run><Name>r</Name><FunctionSet><Dynamic/><Static/></FunctionSet></Run>");
    set.Init(run);
}

// Two built-in functions, a dynamically defined one and a static user function.
inline void initSample(FunctionSet& set)
{
    initEmpty(set);
    set.AddFunction(functionItem(0, "+", 2, true, ftNative), ftNative);
    set.AddFunction(functionItem(5, "Sqrt", 1, true, ftNative), ftNative);
    set.AddFunction(functionItem(70, "ddf1", 3, false, ftDDF, "{ return a + b + c; }", "(a, b, c)"), ftDDF);
    set.AddFunction(functionItem(100, "udf1", 0, true, ftUDF, "{ return d0 * 2; }"), ftUDF);
}

#pragma once

// Error numbers the run control raises.
namespace runcontrol::Errors {

constexpr long FileNotFound = 53;          // an engine library cannot be loaded
constexpr long EntryPointNotFound = 453;   // an engine library lacks an export
constexpr long TestingFailed = 1111;       // "Error testing the set.", from CalculateCharts
constexpr long EngineBusy = 1112;          // an engine call was asked for while one runs
constexpr long TreeLayoutFailed = -32000;  // the expression-tree layout failed, whatever the cause

}  // namespace runcontrol::Errors

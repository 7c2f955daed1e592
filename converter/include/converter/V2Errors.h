#pragma once

// Numbers of the converter's own failures, raised as NumberedError with the source "Hollowmere"
// and these descriptions:
//   5004 "File not found."
//   5002 "Wrong file format."          the first line is no header of an older run file
//   5003 "Invalid file."               a run-file header of another version, a chromosome
//                                      beyond the engine's limits (64 genes, 2049 positions), or
//                                      a best model whose genes are no K-expressions (a function
//                                      in a tail, a tree longer than its gene)
//   5005 "Error loading dov file."
//   5006 "Invalid character: " and the symbol that no built-in function has in older files, or a
//                                      symbol of the best model that the run lacks (an input
//                                      beyond its data, a function outside its function set)
//   5007 "Invalid run qualifier."
enum V2ErrorsEnum : long {
    v2FileNotFound = 5004,
    v2InvalidFormat = 5002,
    v2InvalidFile = 5003,
    v2ErrorLoadingFile = 5005,
    v2InvalidCharInFunctionSet = 5006,
    v2InvalidRun3Qualifier = 5007,
};

#pragma once

#include "EngineState.h"

namespace engine {

// The sizes of the loaded run's population and chromosomes.
struct GeneLayout {
    Long chromosomes = 0;  // N
    Long genes = 0;        // G
    Long head = 0;         // h
    Long tail = 0;         // t
    Long dc = 0;           // d: the tail length with constants, 0 in the plain build
    Long gene = 0;         // h + t + d
    Long length = 0;       // G × gene
    Long constants = 0;    // constants per gene, 0 in the plain build

    // Positions of a gene's head and tail: h + t.
    Long headAndTail() const { return head + tail; }
    // Constants of one chromosome: G × constants.
    Long chromosomeConstants() const { return genes * constants; }
};

inline GeneLayout CurrentGeneLayout()
{
    const RunSettings& s = state.settings;
    const Dimensions& d = state.dims;
    GeneLayout layout;
    layout.chromosomes = s.Chromosomes;
    layout.genes = s.Genes;
    layout.head = s.Head;
    layout.tail = d.tailLength;
    layout.dc = WithConstants ? d.dcLength : 0;
    layout.gene = d.geneLength;
    layout.length = d.chromosomeLength;
    layout.constants = WithConstants ? s.NCnumconsts : 0;
    return layout;
}

}  // namespace engine

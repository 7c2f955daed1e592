#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the genes of an expression-tree drawing go on printed pages. Coordinates are twips of the
// drawing; a gene printed with a shift s stands at drawing Y - s on its page.
namespace codeview {

// The vertical extent of one gene in the drawing: its label's top and the lowest point of its
// nodes and edges.
struct GeneExtent {
    float Top = 0;
    float Bottom = 0;
};

// One gene printed on one page.
struct PrintedGene {
    std::size_t Gene = 0;
    std::int32_t Page = 0;  // from 0
    float Shift = 0;
};

// The first page shows the drawing as it stands. A gene whose label or lower end would come within
// 100 twips of the page's bottom (pPageHeight, a whole number) starts a new page with its label at
// 600 - unless nothing is on the page yet, where it only moves up. A gene taller than that goes on
// over as many pages as it needs, the shift growing by the page height from page to page, so every
// node keeps its edges. The genes come in order, a gene over several pages once per page.
std::vector<PrintedGene> PlanTreePages(const std::vector<GeneExtent>& pGenes, float pPageHeight);

}  // namespace codeview

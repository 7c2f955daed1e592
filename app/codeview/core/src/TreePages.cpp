/*
 * Assigns each gene to one or more pages, with the shift to subtract from its Y on each.
 */
#include "codeview/TreePages.h"

namespace codeview {

namespace {

constexpr float kBottomMargin = 100.0F;
constexpr float kLabelOnNewPage = 600.0F;

}  // namespace

std::vector<PrintedGene> PlanTreePages(const std::vector<GeneExtent>& pGenes, float pPageHeight)
{
    std::vector<PrintedGene> printed;
    const float limit = pPageHeight - kBottomMargin;
    std::int32_t page = 0;
    float shift = 0;
    bool pageUsed = false;
    for (std::size_t gene = 0; gene < pGenes.size(); ++gene) {
        const GeneExtent& extent = pGenes[gene];
        // With a page height of 10000 the limit is 9900: a second gene from 4200 to 11000 moves to
        // page 1 with shift 3600, so its top lands at 600.
        if (extent.Top - shift > limit || (pageUsed && extent.Bottom - shift > limit)) {
            if (pageUsed)
                ++page;
            shift = extent.Top - kLabelOnNewPage;
        }
        printed.push_back({gene, page, shift});
        // Without the height test a page height of 0 would loop forever.
        while (pPageHeight > 0 && extent.Bottom - shift > pPageHeight) {
            ++page;
            shift += pPageHeight;
            printed.push_back({gene, page, shift});
        }
        pageUsed = true;
    }
    return printed;
}

}  // namespace codeview

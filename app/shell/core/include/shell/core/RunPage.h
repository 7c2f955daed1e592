#pragma once

class Run;

namespace shell {

class PageElements;

// Shows, hides and fills the elements of a run's report (RunHTMLPage) for the run: the captions
// and notes of its problem category, the time-series, complexity-increase and random-constants
// blocks, the classification or the other statistics, the testing block, and the results and
// history of the current model (none without models; a set on which the model is not tested shows
// only its note). A later step wins over an earlier one on the same element. The first step on an
// id that the page lacks raises (PageElements) and the later steps are not made.
void AdjustRunPage(PageElements& pPage, Run& pRun, bool pUsesRandomConstants);

}  // namespace shell

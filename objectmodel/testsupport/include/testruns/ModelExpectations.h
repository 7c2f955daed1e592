/*
 * Compares two model histories through their public getters, model by model. Figures are compared
 * for exact equality, not within a tolerance, so saving and loading must preserve each double's
 * value.
 */
#pragma once

#include "objectmodel/Model.h"
#include "objectmodel/Models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Checks that a history read back holds the saved one's models, in order, with every figure.
inline void expectSameModels(const Models& loaded, const Models& saved)
{
    // A differing count leaves this function at once, before the loop could ask loaded for a model
    // it lacks; the caller carries on.
    ASSERT_EQ(loaded.count(), saved.count());
    EXPECT_EQ(loaded.CurrentModelIndex(), saved.CurrentModelIndex());
    for (int32_t k = 1; k <= saved.count(); ++k) {
        const Model& before = *saved.Item(k);
        const Model& back = *loaded.Item(k);
        EXPECT_EQ(back.Id(), before.Id());
        EXPECT_EQ(back.Selected(), before.Selected());
        EXPECT_EQ(back.TestedText(), before.TestedText());
        EXPECT_EQ(back.Generations(), before.Generations());
        EXPECT_EQ(back.TrainingFitness(), before.TrainingFitness());
        EXPECT_EQ(back.TestingFitness(), before.TestingFitness());
        EXPECT_EQ(back.TrainingFitnessMax(), before.TrainingFitnessMax());
        EXPECT_EQ(back.TestingFitnessMax(), before.TestingFitnessMax());
        EXPECT_EQ(back.TrainingRSquare(), before.TrainingRSquare());
        // NaN compares unequal even to itself, so a plain EXPECT_EQ would fail for two NaN
        // figures. Both sides must first agree on being NaN, and the values are compared when the
        // saved one is a number.
        EXPECT_EQ(std::isnan(back.TestingRSquare()), std::isnan(before.TestingRSquare()));
        if (!std::isnan(before.TestingRSquare())) {
            EXPECT_EQ(back.TestingRSquare(), before.TestingRSquare());
        }
        EXPECT_EQ(back.ItemListText(), before.ItemListText());
        EXPECT_EQ(back.ToKarvaWithRcs(BreakGenes), before.ToKarvaWithRcs(BreakGenes));
        std::vector<double> beforeValues;
        std::vector<double> backValues;
        before.GetRandomConstants(beforeValues);
        back.GetRandomConstants(backValues);
        EXPECT_EQ(backValues, beforeValues);
    }
}

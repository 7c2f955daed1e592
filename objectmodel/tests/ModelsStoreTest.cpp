/*
 * These tests save a history of models into the tables Models and ModelRndConsts, read it back,
 * and then alter stored rows to see what a load refuses. The fixture builds three differing models
 * on one run, with the second as the current one. Save replaces the table contents as a whole, and
 * Load either takes over the complete stored history or raises and leaves the target history as it
 * was. The failure cases all damage model 2, so each must save afresh first to undo the damage of
 * the case before.
 */
#include "objectmodel/CommonModule01.h"
#include "objectmodel/Dictionary.h"
#include "objectmodel/Errors.h"
#include "objectmodel/Model.h"
#include "objectmodel/Models.h"
#include "objectmodel/Run.h"

#include "platform/AppXml.h"
#include "utilities/NumberedError.h"

#include "testruns/ErrorMatchers.h"
#include "testruns/ModelExpectations.h"
#include "testruns/RunFileFixture.h"
#include "testruns/RunFixtures.h"
#include "testruns/SymbolCodes.h"

#include <cstring>
#include <limits>

namespace {

// The password begins with the model's generation count, so an item list can be read only together
// with the generations stored in the same row. Model 2 has 80 generations, which is why the cases
// below pass 80.
QString itemsPassword(int32_t generations)
{
    return QString::number(generations) + platform::AppXml::fromProgramFolder().value("ModelItemsPassword");
}

QVariant parent(const std::shared_ptr<::Run>& run)
{
    // Load takes the parent as a QVariant. The variant holds the shared pointer itself and so
    // shares ownership of the run.
    return QVariant::fromValue(run);
}

// Head 2 and tail 3 with a Dc domain of 3: 8 positions a gene, two genes, ten constants a gene.
class ModelsStoreTest : public RunFileFixture {
protected:
    void SetUp() override
    {
        RunFileFixture::SetUp();
        for (int k = 1; k <= 3; ++k) {
            const std::shared_ptr<Model> model = history.CreateModel(run);
            // The 16 codes fill two genes of 8 positions. d(k % 2) and c(k) vary with the model,
            // so a mix-up of rows would show in a comparison.
            model->SetModel(
                {fPlus, P, d(k % 2), c(9), c(k), c(0), fTimes, d(1), P, P, d(0), c(2), c(3), c(4), fMinus, d(0)});
            std::vector<double> values;
            // Model 2 gets 200.125 to 219.125. The fraction 0.125 is exact in binary, so the
            // values can be compared for equality after a round trip.
            for (int i = 0; i < 20; ++i)
                values.push_back(k * 100 + i + 0.125);
            model->SetRandomConstants(values);
            // The generations are 0, 80 and 120, which gives each model an item password of its
            // own.
            model->SetGenerations(k == 1 ? 0 : 40 * k);
            model->SetTrainingFitness(900.5 + k);
            model->SetTestingFitness(800.25 + k);
            model->SetTrainingFitnessMax(1000);
            model->SetTestingFitnessMax(500);
            model->SetTrainingRSquare(0.75);
            model->SetTestingRSquare(k == 3 ? std::numeric_limits<double>::quiet_NaN() : -11111);
        }
        // Model 1 stays untested, model 2 has both flags and model 3 only testing, so the stored
        // texts of the last two are 3 and 2.
        history.Item(2)->SetTested(dsTrainingSet);
        history.Item(2)->SetTested(dsTestingSet);
        history.Item(3)->SetTested(dsTestingSet);
        history.SetModelCurrent(2);
    }

    // Loads into a history that holds one model already; the load must raise and keep it.
    void expectLoadFails(const QString& what)
    {
        Models target;
        const std::shared_ptr<Model> kept = target.CreateModel(run);
        // The hash is taken just before the load, after the caller has altered the tables, so a
        // difference can come only from the load writing to the file.
        const QByteArray before = fileHash();
        try {
            target.Load(stream(), parent(run));
            ADD_FAILURE() << "no error for " << what.toStdString();
        } catch (const NumberedError& error) {
            EXPECT_EQ(error.number(), ErrModelError) << what.toStdString();
            EXPECT_TRUE(error.description().startsWith("Model 2 of the history cannot be read: "))
                << error.description().toStdString();
        }
        ASSERT_EQ(target.count(), 1);
        // Comparing the pointers shows that the same model object is still there, not an equal one
        // built anew.
        EXPECT_EQ(target.Item(1), kept);
        EXPECT_EQ(fileHash(), before);
    }

    std::shared_ptr<::Run> run = makeRun(2, 2, '+', 10);
    Models history;
};

}  // namespace

TEST_F(ModelsStoreTest, SavedHistoryLoadsBackWhole)
{
    ASSERT_TRUE(history.Save(stream(), {}));
    EXPECT_EQ(rowCount("Models"), 3);
    // Three models with two genes of ten constants each make 60 rows.
    EXPECT_EQ(rowCount("ModelRndConsts"), 60);
    const platform::Recordset rows = db->query("SELECT * FROM Models ORDER BY \"index\"");
    // Result rows count from 0 and history items from 1, so row 1 is model 2.
    EXPECT_EQ(rows.value(1, "selected").toString(), "1");
    EXPECT_EQ(rows.value(1, "tested").toString(), "3");
    EXPECT_EQ(rows.value(2, "tested").toString(), "2");
    const QString items = rows.value(1, "items").toString();
    EXPECT_TRUE(items.startsWith("v1:"));
    EXPECT_EQ(CommonModule01::Decrypt(items, itemsPassword(80)), history.Item(2)->ItemListText());

    // Loading into a fresh run keeps the result from leaning on objects of the run that was saved.
    const std::shared_ptr<::Run> other = makeRun(2, 2, '+', 10);
    Models loaded;
    ASSERT_TRUE(loaded.Load(stream(), parent(other)));
    expectSameModels(loaded, history);
    EXPECT_EQ(loaded.Item(3)->TerminalDcToString(1, c(9)), "c9");

    // Two saves leave one row per model and constant.
    ASSERT_TRUE(loaded.Save(stream(), {}));
    EXPECT_EQ(rowCount("Models"), 3);
    EXPECT_EQ(rowCount("ModelRndConsts"), 60);
}

TEST_F(ModelsStoreTest, LoadingWritesTheConstantsPerGeneOfTheModels)
{
    const std::shared_ptr<::Run> plain = makeRun(2, 1);
    Models plainHistory;
    plainHistory.CreateModel(plain)->SetModel({fPlus, d(0), d(1), d(0), d(0)});
    ASSERT_TRUE(plainHistory.Save(stream(), {}));
    EXPECT_EQ(rowCount("ModelRndConsts"), 0);

    // The run's count is changed only after the save, so the table still says 0 constants per
    // gene. The load has to overwrite the 6, or the run would promise constants the models do not
    // have.
    putValue(*plain, "set_ncs", "NCnumconsts", 6, vbLong);
    Models loaded;
    ASSERT_TRUE(loaded.Load(stream(), parent(plain)));
    EXPECT_EQ(valueOf(*plain, "set_ncs#NCnumconsts"), QVariant(0));
}

TEST_F(ModelsStoreTest, WithoutACurrentFlagTheLastModelIsCurrent)
{
    ASSERT_TRUE(history.Save(stream(), {}));
    db->execute("UPDATE Models SET selected = '0'");
    // A tested text that is no number counts as no flags and does not fail the load.
    db->execute("UPDATE Models SET tested = 'x' WHERE \"index\" = 2");
    Models loaded;
    ASSERT_TRUE(loaded.Load(stream(), parent(run)));
    EXPECT_EQ(loaded.CurrentModelIndex(), 3);
    EXPECT_TRUE(loaded.Item(3)->Selected());
    EXPECT_FALSE(loaded.Item(2)->Selected());
    EXPECT_EQ(loaded.Item(2)->TestedText(), "0");
}

TEST_F(ModelsStoreTest, AModelThatCannotBeReadFailsTheWholeLoad)
{
    const QString wellFormed = history.Item(2)->ItemListText();
    const std::pair<const char*, QString> cases[] = {
        {"damaged", "v1:AAAA"},
        {"another password", CommonModule01::Encrypt(wellFormed, itemsPassword(81))},
        {"not well-formed", CommonModule01::Encrypt("<itm i=\"0\"", itemsPassword(80))},
        {"too many positions", CommonModule01::Encrypt(wellFormed + wellFormed, itemsPassword(80))},
        {"not a number", CommonModule01::Encrypt(R"(<itm i="0" t="0" g="0" l="0">x</itm>)", itemsPassword(80))},
        {"plain list", wellFormed},
    };
    for (const auto& [what, items] : cases) {
        ASSERT_TRUE(history.Save(stream(), {}));
        db->execute("UPDATE Models SET items = ? WHERE \"index\" = 2", {items});
        expectLoadFails(what);
    }

    ASSERT_TRUE(history.Save(stream(), {}));
    // The model already has c0 to c9 for both genes, codes -50000 to -50009, so this row is the
    // 21st constant of 20. ModelId refers to the row's Id, not to its index, hence the SELECT.
    db->execute("INSERT INTO ModelRndConsts (ModelId, \"index\", gene, character, value) "
                "SELECT Id, -50010, 1, 'c10', 1 FROM Models WHERE \"index\" = 2");
    expectLoadFails("too many constants");
}

TEST_F(ModelsStoreTest, StoredCountsOutOfTheModelsShapeFailTheLoad)
{
    const QString wellFormed = history.Item(2)->ItemListText();
    const auto itemsWith = [&](const char* from, const char* to) {
        QString items = wellFormed;
        // Only the first occurrence is replaced, which is in the item of position 0, so the rest
        // of the list stays valid. The searched text must occur in the list, since indexOf would
        // otherwise give -1.
        items.replace(items.indexOf(from), static_cast<qsizetype>(std::strlen(from)), to);
        return CommonModule01::Encrypt(items, itemsPassword(80));
    };
    // Valid are genes 0 and 1, positions 0 to 15 and regions 0 to 2. Besides the nearest value
    // outside, the cases use the limits of int32_t, where multiplying a gene by its length of 8
    // before the check would overflow.
    const std::pair<const char*, QString> itemCases[] = {
        {"item gene -1", itemsWith("g=\"0\"", "g=\"-1\"")},
        {"item gene past the genes", itemsWith("g=\"0\"", "g=\"2147483647\"")},
        {"position past the chromosome", itemsWith("i=\"0\"", "i=\"16\"")},
        {"negative position", itemsWith("i=\"0\"", "i=\"-2147483648\"")},
        {"region past the Dc domain", itemsWith("l=\"0\"", "l=\"3\"")},
    };
    for (const auto& [what, items] : itemCases) {
        ASSERT_TRUE(history.Save(stream(), {}));
        db->execute("UPDATE Models SET items = ? WHERE \"index\" = 2", {items});
        expectLoadFails(what);
    }

    const std::pair<const char*, const char*> constantCases[] = {
        {"constant gene -1", "gene = -1"},
        {"constant gene 2147483647", "gene = 2147483647"},
        {"index past the constants", "\"index\" = -50010"},
        {"index above the first constant", "\"index\" = -49999"},
    };
    for (const auto& [what, change] : constantCases) {
        ASSERT_TRUE(history.Save(stream(), {}));
        // One existing row of model 2 is changed, so the number of constants stays 20 and only a
        // check of the gene or index itself can notice it.
        db->execute(
            QStringLiteral("UPDATE ModelRndConsts SET %1 WHERE rowid = (SELECT MIN(c.rowid) FROM ModelRndConsts c "
                           "JOIN Models m ON m.Id = c.ModelId WHERE m.\"index\" = 2)")
                .arg(QLatin1String(change)));
        expectLoadFails(what);
    }

    ASSERT_TRUE(history.Save(stream(), {}));
    db->execute("UPDATE Models SET rndconstpergene = -1 WHERE \"index\" = 2");
    expectLoadFails("negative constants per gene");
}

TEST_F(ModelsStoreTest, EmptyHistoryEmptiesTheTables)
{
    ASSERT_TRUE(history.Save(stream(), {}));
    Models empty;
    ASSERT_TRUE(empty.Save(stream(), {}));
    EXPECT_EQ(rowCount("Models"), 0);
    EXPECT_EQ(rowCount("ModelRndConsts"), 0);

    // Loading empty tables succeeds and clears the models but leaves the current index alone, so
    // the 2 set here remains even though no model answers to it.
    history.SetCurrentModelIndex(2);
    ASSERT_TRUE(history.Load(stream(), parent(run)));
    EXPECT_FALSE(history.HasModels());
    EXPECT_EQ(history.CurrentModelIndex(), 2);
}

TEST_F(ModelsStoreTest, AFailedSaveLeavesTheTablesAsTheyWere)
{
    ASSERT_TRUE(history.Save(stream(), {}));
    const QVariant before = db->scalar("SELECT group_concat(items) FROM Models");
    // The new table lacks the columns for the constants, so the save fails when it writes them.
    // Save reports this by returning false, not by raising.
    db->execute("DROP TABLE ModelRndConsts; CREATE TABLE ModelRndConsts (\"ModelId\" INTEGER)");
    // New generations mean a new password and thus a different item text for model 1, so a partly
    // written save would show in the comparison.
    history.Item(1)->SetGenerations(5);
    EXPECT_FALSE(history.Save(stream(), {}));
    EXPECT_EQ(rowCount("Models"), 3);
    EXPECT_EQ(db->scalar("SELECT group_concat(items) FROM Models"), before);
}

TEST_F(ModelsStoreTest, RunPartsSaveAndReloadLosslessly)
{
    putValue(*run, "run_gen", "RunName", "constants", vbString);
    {
        // The three saves run inside a transaction the caller already holds, so Save has to work
        // without being the outermost one.
        platform::Transaction transaction(*db);
        ASSERT_TRUE(dynamic_cast<Dictionary&>(*run->Parameters()).Save(stream(), 0));
        ASSERT_TRUE(run->FunctionSet()->Save(stream(), 0));
        ASSERT_TRUE(history.Save(stream(), 0));
        transaction.commit();
    }

    auto reopened = std::make_shared<::Run>();
    // The parameters are loaded first because a model takes its head and genes from its run, and
    // Init raises on a run that has none.
    ASSERT_TRUE(dynamic_cast<Dictionary&>(*reopened->Parameters()).Load(stream(), 0));
    ASSERT_TRUE(reopened->FunctionSet()->Load(stream(), 0));
    ASSERT_TRUE(reopened->RunModels()->Load(stream(), parent(reopened)));
    EXPECT_EQ(reopened->Name(), "constants");
    EXPECT_EQ(reopened->Algorithm(), atBasicRand);
    expectSameModels(*reopened->RunModels(), history);
    // The HTML draws on parameters, function set, codes and constants together, so equal text
    // shows that the reloaded parts also fit each other.
    EXPECT_EQ(reopened->RunModels()->CurrentModel()->ToHtml(), history.CurrentModel()->ToHtml());
}

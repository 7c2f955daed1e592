#pragma once

#include <QString>

#include <array>
#include <cstdint>

// One old run held in memory in the shape of a version-2 run file: settings, genetic-operator
// rates, data and the results of the best model. A new object has every number 0, every flag
// False and every text empty. Most members store and return their value unchanged; the others say
// what they do. Errors carry no source of their own ("Hollowmere").
class clsRun {
public:
    std::int32_t StopConditionIndex() const { return stopConditionIndex_; }
    void SetStopConditionIndex(std::int32_t value) { stopConditionIndex_ = value; }
    double StopConditionValue() const { return stopConditionValue_; }
    void SetStopConditionValue(double value) { stopConditionValue_ = value; }
    bool ShowInteractive() const { return showInteractive_; }
    void SetShowInteractive(bool value) { showInteractive_ = value; }
    bool ShowFullErrors() const { return showFullErrors_; }
    void SetShowFullErrors(bool value) { showFullErrors_ = value; }

    // 0 function finding, 1 classification.
    std::int32_t Category() const { return category_; }
    void SetCategory(std::int32_t value) { category_ = value; }
    // "Classification" (exactly) sets 1 and clears ShowFullErrors; any other text sets 0.
    void SetCategory_fromString(const QString& value);
    // "FunctionFinding" for 0, "Classification" for 1, "" otherwise.
    QString Category_toString() const;

    std::int32_t TrainingNumeroValoresFicheiro() const { return trainingNumeroValoresFicheiro_; }
    void SetTrainingNumeroValoresFicheiro(std::int32_t value) { trainingNumeroValoresFicheiro_ = value; }
    // The file read is of version 1.
    bool GravadoEmVersaoAnterior() const { return gravadoEmVersaoAnterior_; }
    void SetGravadoEmVersaoAnterior(bool value) { gravadoEmVersaoAnterior_ = value; }
    // The label line of the training data; empty when the data has none.
    const QString& FieldNames() const { return fieldNames_; }
    void SetFieldNames(const QString& value) { fieldNames_ = value; }
    bool FieldNamesExistem() const { return fieldNamesExistem_; }
    void SetFieldNamesExistem(bool value) { fieldNamesExistem_ = value; }
    const QString& EvolveHistory() const { return evolveHistory_; }
    void SetEvolveHistory(const QString& value) { evolveHistory_ = value; }
    const QString& TrainPathFile() const { return trainPathFile_; }
    void SetTrainPathFile(const QString& value) { trainPathFile_ = value; }
    const QString& ValPathFile() const { return valPathFile_; }
    void SetValPathFile(const QString& value) { valPathFile_ = value; }
    // The rows of the training and testing data, one sample a line, as the file holds them.
    const QString& TrainValues() const { return trainValues_; }
    void SetTrainValues(const QString& value) { trainValues_ = value; }
    const QString& ValidationValues() const { return validationValues_; }
    void SetValidationValues(const QString& value) { validationValues_ = value; }
    // The run's name.
    const QString& Key() const { return key_; }
    void SetKey(const QString& value) { key_ = value; }
    // The file read.
    const QString& PathFile() const { return pathFile_; }
    void SetPathFile(const QString& value) { pathFile_ = value; }

    double BestFitnessRun() const { return bestFitnessRun_; }
    void SetBestFitnessRun(double value) { bestFitnessRun_ = value; }
    double BestFitnessVal() const { return bestFitnessVal_; }
    void SetBestFitnessVal(double value) { bestFitnessVal_ = value; }
    // The greatest fitness on the training set, computed from the fitness function: 1000 for
    // R-square, the sample count for hits, else the selection range times the sample count. The
    // setter keeps the file's figure, which the getter never returns.
    double MaxFitnessRun() const;
    void SetMaxFitnessRun(double value) { maxFitnessRunStored_ = value; }
    // The same for the testing set; 0 without testing samples.
    double MaxFitnessVal() const;
    void SetMaxFitnessVal(double value) { maxFitnessValStored_ = value; }
    double rsQuareRun() const { return rsQuareRun_; }
    void SetrsQuareRun(double value) { rsQuareRun_ = value; }
    double RsquareVal() const { return rsquareVal_; }
    void SetRsquareVal(double value) { rsquareVal_ = value; }

    // The old function set: one symbol a character, a symbol n times for weight n.
    const QString& FunctionSet() const { return functionSet_; }
    void SetFunctionSet(const QString& value) { functionSet_ = value; }
    // Width factor of the tail: 2 with a function set, else 0.
    std::int32_t FactorLargura() const;
    // The best model in Karva notation; its genes may be joined by " + " or " * ".
    const QString& Karva() const { return karva_; }
    void SetKarva(const QString& value) { karva_ = value; }
    // Karva without the " + " separators, or without the " * " ones when it has no " + ", trimmed.
    QString Kexpression() const;

    double ISTranspRate() const { return isTranspRate_; }
    void SetISTranspRate(double value) { isTranspRate_ = value; }
    std::int32_t NumISElem() const { return numISElem_; }
    void SetNumISElem(std::int32_t value) { numISElem_ = value; }
    // Insertion-sequence lengths: elements 0-9 joined by "@". The setter drops one trailing "@",
    // clears elements 0-9 and stores the "@"-separated pieces as whole numbers from element 0;
    // more than 11 pieces raise 9 and a piece that is no number 13, the earlier pieces stored.
    QString ISElements() const;
    void SetISElements(const QString& value);
    double RISTranspRate() const { return risTranspRate_; }
    void SetRISTranspRate(double value) { risTranspRate_ = value; }
    std::int32_t NumRISElem() const { return numRISElem_; }
    void SetNumRISElem(std::int32_t value) { numRISElem_ = value; }
    QString RISElements() const;
    void SetRISElements(const QString& value);

    double GeneTransp() const { return geneTransp_; }
    void SetGeneTransp(double value) { geneTransp_ = value; }
    double GeneRec() const { return geneRec_; }
    void SetGeneRec(double value) { geneRec_ = value; }
    double TwoPointRec() const { return twoPointRec_; }
    void SetTwoPointRec(double value) { twoPointRec_ = value; }
    double OnePointRec() const { return onePointRec_; }
    void SetOnePointRec(double value) { onePointRec_ = value; }
    double Mutation() const { return mutation_; }
    void SetMutation(double value) { mutation_ = value; }
    double SelectionRange() const { return selectionRange_; }
    void SetSelectionRange(double value) { selectionRange_ = value; }

    // The fitness function: 0 relative, 1 absolute, 2 R-square, 3 number of hits. Outside that
    // range both accessors raise 2001 "Invalid Error type." and the value stays.
    std::int32_t ErrorType() const;
    void SetErrorType(std::int32_t value);
    // "Absolute" 1, "Relative" 0, "Rsquare" 2, "HitsNumber" 3; any other text 0.
    void SetErrorType_fromString(const QString& value);
    // "Absolute", "Rsquare", "HitsNumber", else "Relative".
    QString ErrorType_toString() const;

    double ClassThreshold() const { return classThreshold_; }
    void SetClassThreshold(double value) { classThreshold_ = value; }
    double Precision() const { return precision_; }
    void SetPrecision(double value) { precision_ = value; }
    std::int32_t NumeroTerminais() const { return numeroTerminais_; }
    void SetNumeroTerminais(std::int32_t value) { numeroTerminais_ = value; }
    std::int32_t NumeroResultadosExp() const { return numeroResultadosExp_; }
    void SetNumeroResultadosExp(std::int32_t value) { numeroResultadosExp_ = value; }
    std::int32_t NumeroResultadosValidar() const { return numeroResultadosValidar_; }
    void SetNumeroResultadosValidar(std::int32_t value) { numeroResultadosValidar_ = value; }

    // "*" for code 1, "+" for any other. The setter takes "+" (code 0) or "*" (code 1); any other
    // text raises 1001 "Invalid Linking Function - " and the code held before, which stays.
    QString LinkingFunction() const;
    void SetLinkingFunction(const QString& value);

    std::int32_t Head() const { return head_; }
    void SetHead(std::int32_t value) { head_ = value; }
    // Genes x (Head + Head x (FactorLargura - 1) + 1); raises 6 when that is beyond 32 bits.
    std::int32_t TamanhoCromossoma() const;
    std::int32_t Cromossomas() const { return cromossomas_; }
    void SetCromossomas(std::int32_t value) { cromossomas_ = value; }
    std::int32_t Genes() const { return genes_; }
    // One gene also makes the linking function "+".
    void SetGenes(std::int32_t value);
    std::int32_t Geracoes() const { return geracoes_; }
    void SetGeracoes(std::int32_t value) { geracoes_ = value; }
    // The data's separator: 0 space, 1 ";", 2 TAB, 3 ",".
    std::int32_t Separador() const { return separador_; }
    void SetSeparador(std::int32_t value) { separador_ = value; }

    // Author and comments are kept escaped: "<", ">", "\", the double quote and CR LF become
    // " &lt ", " &gt ", " &sl ", " &asp " and " &crlf ". The getters give the plain text, the
    // _Serialize getters the stored one.
    QString Author() const;
    void SetAuthor(const QString& value);
    const QString& Author_Serialize() const { return author_; }
    const QString& LastSaved() const { return lastSaved_; }
    void SetLastSaved(const QString& value) { lastSaved_ = value; }
    QString Comments() const;
    void SetComments(const QString& value);
    const QString& Comments_Serialize() const { return comments_; }

    // Takes over the settings line of a version-1 file: 24 fields separated by "#". True when the
    // whole line was taken over; False when a field is missing or does not convert, the fields
    // before it kept. Never raises.
    bool ConvertValues(const QString& Values);
    // The data path of a version-1 settings line.
    const QString& DataPath() const { return dataPath_; }

    // The table of insertion-sequence lengths; elements 0-10.
    using Elements = std::array<std::int32_t, 11>;

private:
    double maxFitness(std::int32_t samples) const;

    std::int32_t stopConditionIndex_ = 0;
    double stopConditionValue_ = 0.0;
    bool showInteractive_ = false;
    bool showFullErrors_ = false;
    std::int32_t category_ = 0;
    std::int32_t trainingNumeroValoresFicheiro_ = 0;
    bool gravadoEmVersaoAnterior_ = false;
    QString fieldNames_;
    bool fieldNamesExistem_ = false;
    QString evolveHistory_;
    QString trainPathFile_;
    QString valPathFile_;
    QString trainValues_;
    QString validationValues_;
    QString key_;
    QString pathFile_;
    double bestFitnessRun_ = 0.0;
    double bestFitnessVal_ = 0.0;
    double maxFitnessRunStored_ = 0.0;
    double maxFitnessValStored_ = 0.0;
    double rsQuareRun_ = 0.0;
    double rsquareVal_ = 0.0;
    QString functionSet_;
    QString karva_;
    double isTranspRate_ = 0.0;
    std::int32_t numISElem_ = 0;
    Elements isElements_{};
    double risTranspRate_ = 0.0;
    std::int32_t numRISElem_ = 0;
    Elements risElements_{};
    double geneTransp_ = 0.0;
    double geneRec_ = 0.0;
    double twoPointRec_ = 0.0;
    double onePointRec_ = 0.0;
    double mutation_ = 0.0;
    double selectionRange_ = 0.0;
    std::int32_t errorType_ = 0;
    double classThreshold_ = 0.0;
    double precision_ = 0.0;
    std::int32_t numeroTerminais_ = 0;
    std::int32_t numeroResultadosExp_ = 0;
    std::int32_t numeroResultadosValidar_ = 0;
    std::int32_t linkingCode_ = 0;
    std::int32_t head_ = 0;
    std::int32_t cromossomas_ = 0;
    std::int32_t genes_ = 0;
    std::int32_t geracoes_ = 0;
    std::int32_t separador_ = 0;
    QString author_;
    QString lastSaved_;
    QString comments_;
    QString dataPath_;
};

// The pages of the Line Settings sheet. Each edits its share of a LineSettings, and nothing else.
#pragma once

#include "graph/core/line_settings.h"
#include "graph/ui/dialog_parts.h"
#include "win/property_sheet.h"

namespace qarv::graph {

class CLineStylePage : public win::PropertyPage {
public:
    explicit CLineStylePage(LinePen& pen);

private:
    void OnCreate() override;
    void DrawSample(const DRAWITEMSTRUCT& item) const;

    LinePen& pen_;
};

class CStdDevStylePage : public win::PropertyPage {
public:
    explicit CStdDevStylePage(DeviationMethod& method);
};

class CUnitsPage : public win::PropertyPage {
public:
    CUnitsPage(UnitConversions& conversions, const ListRow& row, std::string& units);

private:
    void OnInit() override { FillList(); }
    void FillList() const;
    void EditConversions();

    UnitConversions& conversions_;
    const ListRow& row_;
    std::string& units_;
};

class CSummaryPage : public win::PropertyPage {
public:
    CSummaryPage(const Host& host, SummaryChoice& choice);

private:
    void OnInit() override;
    void ShowChoice() const;

    const Host& host_;
    SummaryChoice& choice_;
};

class CLockedPage : public win::PropertyPage {
public:
    CLockedPage(const Host& host, LockChoice& choice);

private:
    void OnInit() override;

    LockChoice& choice_;
    DateTimeFields fields_;
};

class CInfoPage : public win::PropertyPage {
public:
    CInfoPage(const Host& host, const CDataLine& line, std::string statistic);

private:
    std::vector<std::pair<int, std::string>> texts_;
};

class CLineType : public win::PropertyPage {
public:
    CLineType(const CLineStyles& styles, LineSettings& settings);

private:
    void OnInit() override;
    void CreateType();
    void DeleteType();
    void ShowFinalName(const std::string& name) const;

    const CLineStyles& styles_;
    LineSettings& settings_;
};

}  // namespace qarv::graph

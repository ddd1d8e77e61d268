// The description of a directory from which a delivery is generated.
//
// Read from JSON (UTF-8); every text is held here in CP866, the code page of
// the delivery. The JSON keys are the member names below; see
// docs/delivery-profile.md for the form of each value and
// examples/delivery/sample.json for a complete description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace delivery {

struct FieldDefinition {
    std::string tag;
    std::string attributes;  // a1 a2 a3: kind digit, index mode, third attribute
    std::optional<uint32_t> order;  // display order (below 200) of a shown field
    std::string title;
};

struct Replacement {  // an ownership code and its text
    std::string code;
    std::string text;
};

struct Territory {
    char level;  // '0'..'3'
    std::string code;
    std::string name;
};

struct Branch {
    std::string code;  // two digits
    std::string name;
};

struct ProductEntry {
    char level;          // '0'..'3'
    std::string code;    // 12 characters
    std::string text;
    std::string note;
};

struct Product {
    char group = '4';    // product group digit
    std::string name;
    std::string note;
    std::string amount, amountUnit;
    std::string volume, volumeUnit;
    std::string price, currency;
};

struct ProductList {
    char group = '4';
    std::string branch;  // two characters
    std::string text;
    std::vector<std::string> items;
};

struct Licence {
    char letter = 'N';
    std::string date;    // dd.mm.yyyy
    std::string number;
};

struct Enterprise {
    std::optional<uint32_t> record;  // delivered record number; next free one when absent
    bool empty = false;              // delivered as an empty record (status 128)
    std::string nomerAnk;            // seven digits
    std::string kodOtr;              // two-digit branch code
    std::string kodTerr;             // territory code
    std::string date;                // DATE1, dd.mm.yyyy
    std::string name, addr, postIndex, mng;
    std::vector<std::string> tel, fax;
    std::string sobstv;
    std::string ccm, hotMest, badF;
    std::string dateR;
    std::vector<Licence> licences;
    std::vector<std::string> branches;  // product tree codes of the branch items
    std::vector<ProductList> productLists;
    std::vector<Product> products;
    std::string commR;
    // Words delivered as they are, in this order, in place of the words of
    // the fields above: each a kind digit, a tag, a blank and the value. For
    // fixtures of the rules of the load (a field order or a value the
    // fields cannot express).
    std::vector<std::string> words;
};

struct Description {
    std::vector<FieldDefinition> fields;
    std::vector<Replacement> sobstv;
    std::vector<Territory> territories;
    std::vector<Branch> branches;
    std::vector<ProductEntry> products;
    std::vector<std::string> digitTexts;
    std::vector<Enterprise> enterprises;
    std::optional<uint32_t> highestRecord;  // the N of "_fynj.txt"; the highest record when absent
};

struct DescriptionError {
    std::string message;  // UTF-8
};

// Parses a description; an error names the first value that does not fit.
std::optional<Description> parseDescription(const std::string &jsonUtf8, DescriptionError &error);
std::optional<Description> readDescriptionFile(const std::string &path, DescriptionError &error);

}  // namespace delivery

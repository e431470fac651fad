// Reads an IFC file with IFC++ and prints what the export's reader checks compare: the number
// of instances per entity (upper case, sorted), the GlobalIds of the rooted instances, and the
// decoded names. The file is read through loadModelFromString (the file reader of the packaged
// build needs an en_US.UTF-8 locale).
//   entities <count>
//   entity IFCFLOWSEGMENT <count>
//   guids <rooted> unique <distinct> bad <not 22 characters of the GlobalId alphabet>
//   name #<id> <name as UTF-8>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcRoot.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include <win/CodePage.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    return qenwin::wideToCodePage(text, CP_UTF8);
}

bool isGlobalId(const std::wstring& g)
{
    static const std::wstring alphabet = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    return g.size() == 22 && std::all_of(g.begin(), g.end(), [](wchar_t c) { return alphabet.find(c) != std::wstring::npos; });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " file.ifc\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 2;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string content = buffer.str();

    shared_ptr<BuildingModel> model(new BuildingModel());
    ReaderSTEP reader;
    try {
        reader.loadModelFromString(content, model);
    } catch (const std::exception& e) {
        std::cerr << "IFC++: " << e.what() << "\n";
        return 1;
    }
    const auto& entities = model->getMapIfcEntities();
    std::map<std::string, int> counts;
    std::set<std::wstring> guids;
    int rooted = 0;
    int bad = 0;
    std::ostringstream names;
    for (const auto& [id, entity] : entities) {
        if (!entity)
            continue;
        std::string name = entity->className();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        ++counts[name];
        const auto root = std::dynamic_pointer_cast<IfcRoot>(entity);
        if (!root)
            continue;
        ++rooted;
        const std::wstring g = root->m_GlobalId ? root->m_GlobalId->m_value : std::wstring();
        guids.insert(g);
        if (!isGlobalId(g))
            ++bad;
        if (root->m_Name)
            names << "name #" << id << " " << utf8(root->m_Name->m_value) << "\n";
    }
    std::cout << "entities " << entities.size() << "\n";
    for (const auto& [name, count] : counts)
        std::cout << "entity " << name << " " << count << "\n";
    std::cout << "guids " << rooted << " unique " << guids.size() << " bad " << bad << "\n" << names.str();
    return 0;
}

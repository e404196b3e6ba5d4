#include "protocol/country_names.h"

namespace protocol {

const std::array<std::string_view, kCountryCount> kCountryCodes = {
    "AF", "AX", "AL", "DZ", "AS", "AD", "AO", "AI", "AQ", "AG", "AR", "AM", "AW", "AU", "AT", "AZ",
    "BS", "BH", "BD", "BB", "BY", "BE", "BZ", "BJ", "BM", "BT", "BO", "BQ", "BA", "BW", "BV", "BR",
    "IO", "BN", "BG", "BF", "BI", "KH", "CM", "CA", "CV", "KY", "CF", "TD", "CL", "CN", "CX", "CC",
    "CO", "KM", "CG", "CD", "CK", "CR", "CI", "HR", "CU", "CW", "CY", "CZ", "DK", "DJ", "DM", "DO",
    "EC", "EG", "SV", "GQ", "ER", "EE", "ET", "FK", "FO", "FJ", "FI", "FR", "GF", "PF", "TF", "GA",
    "GM", "GE", "DE", "GH", "GI", "GR", "GL", "GD", "GP", "GU", "GT", "GG", "GN", "GW", "GY", "HT",
    "HM", "VA", "HN", "HK", "HU", "IS", "IN", "ID", "IR", "IQ", "IE", "IM", "IL", "IT", "JM", "JP",
    "JE", "JO", "KZ", "KE", "KI", "KP", "KR", "KW", "KG", "LA", "LV", "LB", "LS", "LR", "LY", "LI",
    "LT", "LU", "MO", "MK", "MG", "MW", "MY", "MV", "ML", "MT", "MH", "MQ", "MR", "MU", "YT", "MX",
    "FM", "MD", "MC", "MN", "ME", "MS", "MA", "MZ", "MM", "NA", "NR", "NP", "NL", "NC", "NZ", "NI",
    "NE", "NG", "NU", "NF", "MP", "NO", "OM", "PK", "PW", "PS", "PA", "PG", "PY", "PE", "PH", "PN",
    "PL", "PT", "PR", "QA", "RE", "RO", "RU", "RW", "BL", "SH", "KN", "LC", "MF", "PM", "VC", "WS",
    "SM", "ST", "SA", "SN", "RS", "SC", "SL", "SG", "SX", "SK", "SI", "SB", "SO", "ZA", "GS", "SS",
    "ES", "LK", "SD", "SR", "SJ", "SZ", "SE", "CH", "SY", "TW", "TJ", "TZ", "TH", "TL", "TG", "TK",
    "TO", "TT", "TN", "TR", "TM", "TC", "TV", "UG", "UA", "AE", "GB", "US", "UM", "UY", "UZ", "VU",
    "VE", "VN", "VG", "VI", "WF", "EH", "YE", "ZM", "ZW",
};

const std::array<std::string_view, kCountryCount> kCountryNames = {
    "Afghanistan",                        // AF
    "Aland Islands",                      // AX
    "Albania",                            // AL
    "Algeria",                            // DZ
    "American Samoa",                     // AS
    "Andorra",                            // AD
    "Angola",                             // AO
    "Anguilla",                           // AI
    "Antarctica",                         // AQ
    "Antigua and Barbuda",                // AG
    "Argentina",                          // AR
    "Armenia",                            // AM
    "Aruba",                              // AW
    "Australia",                          // AU
    "Austria",                            // AT
    "Azerbaijan",                         // AZ
    "Bahamas",                            // BS
    "Bahrain",                            // BH
    "Bangladesh",                         // BD
    "Barbados",                           // BB
    "Belarus",                            // BY
    "Belgium",                            // BE
    "Belize",                             // BZ
    "Benin",                              // BJ
    "Bermuda",                            // BM
    "Bhutan",                             // BT
    "Bolivia",                            // BO
    "Bonaire",                            // BQ
    "Bosnia and Herzegovina",             // BA
    "Botswana",                           // BW
    "Bouvet Island",                      // BV
    "Brazil",                             // BR
    "British Indian Ocean Territory",     // IO
    "Brunei Darussalam",                  // BN
    "Bulgaria",                           // BG
    "Burkina Faso",                       // BF
    "Burundi",                            // BI
    "Cambodia",                           // KH
    "Cameroon",                           // CM
    "Canada",                             // CA
    "Cape Verde",                         // CV
    "Cayman Islands",                     // KY
    "Central African Republic",           // CF
    "Chad",                               // TD
    "Chile",                              // CL
    "China",                              // CN
    "Christmas Island",                   // CX
    "Cocos Islands",                      // CC
    "Colombia",                           // CO
    "Comoros",                            // KM
    "Congo",                              // CG
    "Congo",                              // CD
    "Cook Islands",                       // CK
    "Costa Rica",                         // CR
    "Cote d'Ivoire",                      // CI
    "Croatia",                            // HR
    "Cuba",                               // CU
    "Curaçao",                            // CW
    "Cyprus",                             // CY
    "Czech Republic",                     // CZ
    "Denmark",                            // DK
    "Djibouti",                           // DJ
    "Dominica",                           // DM
    "Dominican Republic",                 // DO
    "Ecuador",                            // EC
    "Egypt",                              // EG
    "El Salvador",                        // SV
    "Equatorial Guinea",                  // GQ
    "Eritrea",                            // ER
    "Estonia",                            // EE
    "Ethiopia",                           // ET
    "Falkland Islands",                   // FK
    "Faroe Islands",                      // FO
    "Fiji",                               // FJ
    "Finland",                            // FI
    "France",                             // FR
    "French Guiana",                      // GF
    "French Polynesia",                   // PF
    "French Southern Territories",        // TF
    "Gabon",                              // GA
    "Gambia",                             // GM
    "Georgia",                            // GE
    "Germany",                            // DE
    "Ghana",                              // GH
    "Gibraltar",                          // GI
    "Greece",                             // GR
    "Greenland",                          // GL
    "Grenada",                            // GD
    "Guadeloupe",                         // GP
    "Guam",                               // GU
    "Guatemala",                          // GT
    "Guernsey",                           // GG
    "Guinea",                             // GN
    "Guinea-Bissau",                      // GW
    "Guyana",                             // GY
    "Haiti",                              // HT
    "Heard Island and McDonald Islands",  // HM
    "Holy See",                           // VA
    "Honduras",                           // HN
    "Hong Kong",                          // HK
    "Hungary",                            // HU
    "Iceland",                            // IS
    "India",                              // IN
    "Indonesia",                          // ID
    "Iran",                               // IR
    "Iraq",                               // IQ
    "Ireland",                            // IE
    "Isle of Man",                        // IM
    "Israel",                             // IL
    "Italy",                              // IT
    "Jamaica",                            // JM
    "Japan",                              // JP
    "Jersey",                             // JE
    "Jordan",                             // JO
    "Kazakhstan",                         // KZ
    "Kenya",                              // KE
    "Kiribati",                           // KI
    "Korea",                              // KP
    "Republic of Korea",                  // KR
    "Kuwait",                             // KW
    "Kyrgyzstan",                         // KG
    "Lao",                                // LA
    "Latvia",                             // LV
    "Lebanon",                            // LB
    "Lesotho",                            // LS
    "Liberia",                            // LR
    "Libya",                              // LY
    "Liechtenstein",                      // LI
    "Lithuania",                          // LT
    "Luxembourg",                         // LU
    "Macao",                              // MO
    "Macedonia",                          // MK
    "Madagascar",                         // MG
    "Malawi",                             // MW
    "Malaysia",                           // MY
    "Maldives",                           // MV
    "Mali",                               // ML
    "Malta",                              // MT
    "Marshall Islands",                   // MH
    "Martinique",                         // MQ
    "Mauritania",                         // MR
    "Mauritius",                          // MU
    "Mayotte",                            // YT
    "Mexico",                             // MX
    "Micronesia",                         // FM
    "Moldova",                            // MD
    "Monaco",                             // MC
    "Mongolia",                           // MN
    "Montenegro",                         // ME
    "Montserrat",                         // MS
    "Morocco",                            // MA
    "Mozambique",                         // MZ
    "Myanmar",                            // MM
    "Namibia",                            // NA
    "Nauru",                              // NR
    "Nepal",                              // NP
    "Netherlands",                        // NL
    "New Caledonia",                      // NC
    "New Zealand",                        // NZ
    "Nicaragua",                          // NI
    "Niger",                              // NE
    "Nigeria",                            // NG
    "Niue",                               // NU
    "Norfolk Island",                     // NF
    "Northern Mariana Islands",           // MP
    "Norway",                             // NO
    "Oman",                               // OM
    "Pakistan",                           // PK
    "Palau",                              // PW
    "Palestine",                          // PS
    "Panama",                             // PA
    "Papua New Guinea",                   // PG
    "Paraguay",                           // PY
    "Peru",                               // PE
    "Philippines",                        // PH
    "Pitcairn",                           // PN
    "Poland",                             // PL
    "Portugal",                           // PT
    "Puerto Rico",                        // PR
    "Qatar",                              // QA
    "Réunion",                            // RE
    "Romania",                            // RO
    "Russian Federation",                 // RU
    "Rwanda",                             // RW
    "Saint Barthélemy",                   // BL
    "Saint Helena",                       // SH
    "Saint Kitts and Nevis",              // KN
    "Saint Lucia",                        // LC
    "Saint Martin",                       // MF
    "Saint Pierre and Miquelon",          // PM
    "Saint Vincent and the Grenadines",   // VC
    "Samoa",                              // WS
    "San Marino",                         // SM
    "Sao Tome and Principe",              // ST
    "Saudi Arabia",                       // SA
    "Senegal",                            // SN
    "Serbia",                             // RS
    "Seychelles",                         // SC
    "Sierra Leone",                       // SL
    "Singapore",                          // SG
    "Sint Maarten",                       // SX
    "Slovakia",                           // SK
    "Slovenia",                           // SI
    "Solomon Islands",                    // SB
    "Somalia",                            // SO
    "South Africa",                       // ZA
    "South Georgia",                      // GS
    "South Sudan",                        // SS
    "Spain",                              // ES
    "Sri Lanka",                          // LK
    "Sudan",                              // SD
    "Suriname",                           // SR
    "Svalbard and Jan Mayen",             // SJ
    "Swaziland",                          // SZ
    "Sweden",                             // SE
    "Switzerland",                        // CH
    "Syrian Arab Republic",               // SY
    "Taiwan",                             // TW
    "Tajikistan",                         // TJ
    "Tanzania",                           // TZ
    "Thailand",                           // TH
    "Timor-Leste",                        // TL
    "Togo",                               // TG
    "Tokelau",                            // TK
    "Tonga",                              // TO
    "Trinidad and Tobago",                // TT
    "Tunisia",                            // TN
    "Turkey",                             // TR
    "Turkmenistan",                       // TM
    "Turks and Caicos Islands",           // TC
    "Tuvalu",                             // TV
    "Uganda",                             // UG
    "Ukraine",                            // UA
    "United Arab Emirates",               // AE
    "United Kingdom",                     // GB
    "United States",                      // US
    "United States",                      // UM
    "Uruguay",                            // UY
    "Uzbekistan",                         // UZ
    "Vanuatu",                            // VU
    "Venezuela",                          // VE
    "Viet Nam",                           // VN
    "Virgin Islands",                     // VG
    "Virgin Islands",                     // VI
    "Wallis and Futuna",                  // WF
    "Western Sahara",                     // EH
    "Yemen",                              // YE
    "Zambia",                             // ZM
    "Zimbabwe",                           // ZW
};

std::string_view countryName(std::string_view code) {
  for (std::size_t i = kCountryCount; i-- > 0;)
    if (kCountryCodes[i] == code) return kCountryNames[i];
  return "Unknown";
}

bool isCountryCode(std::string_view code) {
  for (std::string_view c : kCountryCodes)
    if (c == code) return true;
  return false;
}

}  // namespace protocol

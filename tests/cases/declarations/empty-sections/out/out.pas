program e;

const

type

var

value

begin
end.
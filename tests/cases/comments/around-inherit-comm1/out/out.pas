{ before inherit }

[inherit('lib')]

{ between }

module m;

end.